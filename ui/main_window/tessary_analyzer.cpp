// TessaryAnalyzer: the main window, its controls and every command behind them.
#include "ui/main_window/tessary_analyzer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <iostream>
#include <stdexcept>
#include <utility>

#include "ui/main_window/popup_window.h"
#include "ui/main_window/window_keys.h"
#include "ui/shared/busy_cursor.h"
#include "ui/shared/file_drop.h"
#include "ui/shared/long_work.h"
#include "ui/shared/window_geometry.h"
#include "ui/tools/tool_kinds.h"

namespace tessary {

namespace {

constexpr int word_column_width = 150;
constexpr int number_column_width = 50;

const QString unsaved_before_open =
    "You have unsaved changes, would you like to save them before opening a new file? ";
const QString unsaved_before_refresh =
    "You have unsaved changes, would you like to save them before refreshing? (this will "
    "override your current file)";
const QString unsaved_before_exit =
    "You have unsaved changes. Would you like to save them before exiting?";

QString column_heading(SortColumn column) {
    const std::string_view name = column_name(column);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

int column_index(SortColumn column) {
    switch (column) {
        case SortColumn::Word:
            return WordTableModel::WordColumn;
        case SortColumn::Length:
            return WordTableModel::LengthColumn;
        case SortColumn::Count:
            return WordTableModel::CountColumn;
        case SortColumn::None:
            break;
    }
    throw std::invalid_argument("no column selected");
}

SortColumn column_at(int index) {
    switch (index) {
        case WordTableModel::WordColumn:
            return SortColumn::Word;
        case WordTableModel::LengthColumn:
            return SortColumn::Length;
        case WordTableModel::CountColumn:
            return SortColumn::Count;
        default:
            return SortColumn::None;
    }
}

CategoryFilter category_of(const std::string& filter) {
    if (filter == "all") return CategoryFilter::All;
    if (filter == "alpha") return CategoryFilter::Alpha;
    if (filter == "non alpha") return CategoryFilter::NonAlpha;
    throw std::invalid_argument("unknown category filter: " + filter);
}

// A widget that keeps the toolkit's default background inside the white window.
void keep_default_background(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void make_white(QWidget* widget, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, Qt::white);
    widget->setPalette(palette);
}

// The window's text: Arial at the toolkit's default size. Where Arial itself is missing, Debian
// maps it to Liberation Sans (fonts-liberation2), which has the same metrics; a wider stand-in
// would leave the search box a few characters wide.
QFont window_font() {
    QFont font = QApplication::font();
    font.setFamily("Arial");
    // Setting the size to its own value marks it as set: a font attribute left unset is taken
    // from the parent, which would give a group box's buttons the caption's Arial 12.
    font.setPointSizeF(font.pointSizeF());
    return font;
}

// The group box caption is set in Arial 12; its buttons keep the window's font.
QGroupBox* captioned_box(const QString& caption) {
    auto* box = new QGroupBox(caption);
    box->setAlignment(Qt::AlignHCenter);
    box->setFont(QFont("Arial", 12));
    return box;
}

void add_box_buttons(QGroupBox* box, std::initializer_list<QAbstractButton*> buttons) {
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    const QFont plain = window_font();
    int remaining = static_cast<int>(buttons.size());
    for (QAbstractButton* button : buttons) {
        button->setFont(plain);
        layout->addWidget(button);
        if (--remaining > 0) layout->addSpacing(10);
    }
}

}  // namespace

TessaryAnalyzer::TessaryAnalyzer(QWidget* win) : QObject(win), win(win) {
    search_preparation_ = new QTimer(this);
    search_preparation_->setSingleShot(true);
    search_preparation_->setInterval(0);
    connect(search_preparation_, &QTimer::timeout, this,
            [this] { run_command("prepare search", [this] { cache_.prepare_search(); }); });
    install_default_questions();
    build_window();
    connect_controls();
    install_window_keys(*this);
    new FileDrop(win, [this](const QString& path) { open_dropped_file(path); });
    install_edit_keys();
    win->installEventFilter(this);  // the close request
}

// ---- Building the window ----

void TessaryAnalyzer::build_window() {
    win->setWindowTitle(QString("Tessary Analyzer - version ") + version);
    make_white(win, QPalette::Window);
    win->setAutoFillBackground(true);
    win->setFont(window_font());
    center_window();

    auto* layout = new QHBoxLayout(win);
    // The window keeps its size even where the controls would like more room.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_left_panel(), 1);
    layout->addWidget(build_right_panel(), 1, Qt::AlignHCenter);
}

QWidget* TessaryAnalyzer::build_left_panel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_browse_row());
    layout->addWidget(build_search_row());
    layout->addWidget(build_table(), 1);
    layout->addWidget(build_button_row());
    return panel;
}

QWidget* TessaryAnalyzer::build_browse_row() {
    auto* row = new QFrame;
    keep_default_background(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    browse_button = new QPushButton(" Browse Tessary Files");
    browse_button->setObjectName("browse_button");
    load_icon();
    layout->addWidget(browse_button);

    auto* path_box = new QFrame;
    path_box->setFrameShape(QFrame::StyledPanel);
    path_box->setFrameShadow(QFrame::Sunken);
    auto* box_layout = new QHBoxLayout(path_box);
    box_layout->setContentsMargins(4, 4, 4, 4);
    browse_path = new QLineEdit;
    browse_path->setObjectName("browse_path");
    box_layout->addWidget(browse_path);
    layout->addWidget(path_box, 1);
    return row;
}

QWidget* TessaryAnalyzer::build_search_row() {
    auto* row = new QFrame;
    keep_default_background(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(new QLabel("Search:"));
    search_box = new QLineEdit;
    search_box->setObjectName("search_box");
    make_white(search_box, QPalette::Base);
    layout->addWidget(search_box, 1);
    match_case_button = new QCheckBox("Match Case");
    match_case_button->setObjectName("match_case_button");
    match_word_button = new QCheckBox("Match Word");
    match_word_button->setObjectName("match_word_button");
    for (QCheckBox* box : {match_case_button, match_word_button}) {
        box->setEnabled(false);
        layout->addWidget(box);
    }
    return row;
}

QWidget* TessaryAnalyzer::build_table() {
    tree = new QTableView;
    tree->setObjectName("tree");
    model = new WordTableModel(this);
    tree->setModel(model);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setShowGrid(false);
    tree->setWordWrap(false);
    tree->setCornerButtonEnabled(false);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vsb = tree->verticalScrollBar();
    vsb->setObjectName("vsb");

    // Fixed row height and fixed column widths: nothing ever measures the rows' contents,
    // which keeps millions of rows as quick as a handful.
    QHeaderView* rows = tree->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(tree->fontMetrics().height() + 6);

    QHeaderView* headings = tree->horizontalHeader();
    headings->setSortIndicatorShown(false);
    headings->setSectionsClickable(true);
    headings->setHighlightSections(false);
    headings->setDefaultAlignment(Qt::AlignCenter);
    headings->setMinimumSectionSize(number_column_width);
    headings->setSectionResizeMode(QHeaderView::Fixed);
    headings->setSectionResizeMode(WordTableModel::WordColumn, QHeaderView::Stretch);
    headings->resizeSection(WordTableModel::WordColumn, word_column_width);
    headings->resizeSection(WordTableModel::LengthColumn, number_column_width);
    headings->resizeSection(WordTableModel::CountColumn, number_column_width);

    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
    return tree;
}

QWidget* TessaryAnalyzer::build_button_row() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    insert_button = new QPushButton("Insert");
    insert_button->setObjectName("insert_button");
    remove_button = new QPushButton("Remove");
    remove_button->setObjectName("remove_button");
    edit_button = new QPushButton("Edit");
    edit_button->setObjectName("edit_button");
    for (QPushButton* button : {insert_button, remove_button, edit_button}) {
        make_white(button, QPalette::Button);
        button->setEnabled(false);
    }
    auto* middle = new QWidget;
    auto* middle_layout = new QHBoxLayout(middle);
    middle_layout->setContentsMargins(10, 0, 10, 0);
    middle_layout->addWidget(remove_button);
    layout->addWidget(insert_button, 1, Qt::AlignRight);
    layout->addWidget(middle, 1, Qt::AlignHCenter);
    layout->addWidget(edit_button, 1, Qt::AlignLeft);
    return row;
}

QWidget* TessaryAnalyzer::build_right_panel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(100);
    layout->addWidget(build_totals(), 0, Qt::AlignHCenter);
    layout->addSpacing(100);
    layout->addWidget(build_filter_box(), 0, Qt::AlignHCenter);
    layout->addSpacing(20 + 20);
    layout->addWidget(build_alter_box(), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(build_bottom_buttons(), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(build_inspect_box(), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return panel;
}

QWidget* TessaryAnalyzer::build_totals() {
    auto* totals = new QWidget;
    auto* layout = new QVBoxLayout(totals);
    layout->setContentsMargins(0, 0, 0, 0);
    unique_word_count_label = new QLabel;
    unique_word_count_label->setObjectName("unique_word_count_label");
    word_count_label = new QLabel;
    word_count_label->setObjectName("word_count_label");
    for (QLabel* label : {unique_word_count_label, word_count_label}) {
        label->setFont(QFont("Arial", 16));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
    return totals;
}

QWidget* TessaryAnalyzer::build_filter_box() {
    QGroupBox* box = captioned_box("Filter By");
    all_filter_button = new QRadioButton("All");
    all_filter_button->setObjectName("all_filter_button");
    alpha_filter_button = new QRadioButton("Alphabetical");
    alpha_filter_button->setObjectName("alpha_filter_button");
    non_alpha_filter_button = new QRadioButton("Non Alpha");
    non_alpha_filter_button->setObjectName("non_alpha_filter_button");
    all_filter_button->setChecked(true);
    add_box_buttons(box, {all_filter_button, alpha_filter_button, non_alpha_filter_button});
    for (QRadioButton* button : {all_filter_button, alpha_filter_button, non_alpha_filter_button})
        button->setEnabled(false);
    return box;
}

QWidget* TessaryAnalyzer::build_alter_box() {
    QGroupBox* box = captioned_box("Alter Tessary");
    ignore_case_button = new QCheckBox("Ignore Case");
    ignore_case_button->setObjectName("ignore_case_button");
    remove_duplicates_button = new QCheckBox("Remove Duplicates");
    remove_duplicates_button->setObjectName("remove_duplicates_button");
    remove_non_alpha_button = new QCheckBox("Remove Non Alpha Chars");
    remove_non_alpha_button->setObjectName("remove_non_alpha_button");
    add_box_buttons(box, {ignore_case_button, remove_duplicates_button, remove_non_alpha_button});
    for (QCheckBox* button :
         {ignore_case_button, remove_duplicates_button, remove_non_alpha_button})
        button->setEnabled(false);
    return box;
}

// The tools that look at the list; each button opens its tool's window.
QWidget* TessaryAnalyzer::build_inspect_box() {
    QGroupBox* box = captioned_box("Inspect");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    const std::span<const InspectToolKind> kinds = inspect_tool_kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        auto* button = new QPushButton(kinds[i].title);
        button->setObjectName(kinds[i].button_name);
        button->setFont(window_font());
        make_white(button, QPalette::Button);
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, [this, i] { open_tool(i); });
        layout->addWidget(button);
        inspect_buttons.push_back(button);
    }
    tools_.assign(kinds.size(), nullptr);
    return box;
}

QWidget* TessaryAnalyzer::build_bottom_buttons() {
    auto* bottom = new QWidget;
    auto* layout = new QVBoxLayout(bottom);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    save_changes_button = new QPushButton("Save Changes");
    save_changes_button->setObjectName("save_changes_button");
    refresh_button = new QPushButton("Refresh");
    refresh_button->setObjectName("refresh_button");
    for (QPushButton* button : {save_changes_button, refresh_button}) {
        make_white(button, QPalette::Button);
        button->setEnabled(false);
    }
    layout->addWidget(save_changes_button, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(refresh_button, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    return bottom;
}

void TessaryAnalyzer::load_icon() {
    const QImage image(icon_path);
    if (image.isNull()) {
        std::cerr << icon_path << ": cannot load the icon; the browse button has none\n";
        return;
    }
    img = QPixmap::fromImage(subsample(image, 30));
    browse_button->setIcon(QIcon(img));
    browse_button->setIconSize(img.size());
}

void TessaryAnalyzer::install_default_questions() {
    ask_cleanup = [this](const std::string& message) {
        NormalCursor cursor;
        QMessageBox box(QMessageBox::Question, QString(), QString::fromStdString(message),
                        QMessageBox::Yes | QMessageBox::No, win);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    ask_unsaved = [this](const QString& message) {
        NormalCursor cursor;
        QMessageBox box(QMessageBox::Question, "Unsaved Changes", message,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, win);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Yes:
                return UnsavedAnswer::Yes;
            case QMessageBox::No:
                return UnsavedAnswer::No;
            default:
                return UnsavedAnswer::Cancel;
        }
    };
    ask_open_path = [this] {
        NormalCursor cursor;
        return QFileDialog::getOpenFileName(win, "Select a File", QString(),
                                            "Csv Files (*.csv);;Text Files (*.txt)");
    };
    ask_word = [this](const QString& title, const QString& initial_text) {
        NormalCursor cursor;
        PopupWindow popup(win, title, initial_text);
        popup.wait();
        return popup.confirmed ? popup.text : QString();
    };
    show_permission_error = [this](const QString& path) {
        NormalCursor cursor;
        QMessageBox::critical(
            win, "Permission Error",
            "Couldn't save changes to file: " + path + "\nPlease close the csv file.");
    };
}

void TessaryAnalyzer::connect_controls() {
    connect(browse_button, &QPushButton::clicked, this, [this] { browse_tessary_files(); });
    connect(search_box, &QLineEdit::textEdited, this, [this] { search_box_changed(); });
    connect(save_changes_button, &QPushButton::clicked, this,
            [this] { run_command("Save Changes", [this] { save_tessary_changes(); }); });
    connect(refresh_button, &QPushButton::clicked, this, [this] { refresh_changes(); });
    connect(insert_button, &QPushButton::clicked, this, [this] { insert_word(); });
    connect(remove_button, &QPushButton::clicked, this, [this] { remove_word(); });
    connect(edit_button, &QPushButton::clicked, this, [this] { edit_word(); });
    connect(tree->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int index) { sort_tree_view(column_name(column_at(index))); });

    const std::pair<QCheckBox*, int*> switches[] = {
        {match_case_button, &match_case_var},
        {match_word_button, &match_word_var},
        {ignore_case_button, &ignore_case_var},
        {remove_duplicates_button, &remove_duplicates_var},
        {remove_non_alpha_button, &remove_non_alpha_var},
    };
    for (auto [button, value] : switches) {
        connect(button, &QCheckBox::clicked, this, [this, button, value](bool checked) {
            *value = checked ? 1 : 0;
            // A table that could not be made (not enough memory for an alteration) leaves
            // the one shown, and the switch goes back to match it.
            if (!option_changed()) {
                *value = checked ? 0 : 1;
                button->setChecked(!checked);
            }
        });
    }
    const std::pair<QRadioButton*, const char*> categories[] = {
        {all_filter_button, "all"},
        {alpha_filter_button, "alpha"},
        {non_alpha_filter_button, "non alpha"},
    };
    for (auto [button, category] : categories) {
        connect(button, &QRadioButton::clicked, this, [this, category] {
            filter = category;
            option_changed();
        });
    }
}

// ---- Commands ----

void TessaryAnalyzer::run_command(const char* name, const std::function<void()>& command) {
    // A command called from inside another is part of it: its failure ends the outer one.
    if (command_depth_ > 0) {
        command();
        return;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(command_depth_);
    try {
        command();
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << '\n';
    } catch (...) {
        std::cerr << name << ": unknown error\n";
    }
}

void TessaryAnalyzer::center_window() {
    win->resize(win_width, win_height);
    win->move(centered_origin(win->screen()->geometry().size(), QSize(win_width, win_height)));
}

void TessaryAnalyzer::update_tessary_display() {
    static const auto no_list = std::make_shared<const WordList>();
    const AlterOptions alter = alter_options();
    const ViewOptions view{.search_text = search_box->text().toStdString(),
                           .match_case = match_case_var != 0,
                           .match_word = match_word_var != 0,
                           .filter = category_of(filter)};
    const SortState sort{.selected_col = selected_col, .sorting_order = sorting_order};
    const std::shared_ptr<const WordList> stored = tessary ? tessary : no_list;
    WordTable table;
    work_off_gui_thread(WorkLabel::updating(), [&](const WorkHooks&) {
        table = cache_.refresh(stored, alter, view, sort);
    });
    word_counter = std::make_shared<const WordTable>(std::move(table));
    temp_tessary.reset();
    display_tessary();
    update_words_count();
    prepare_search_when_idle();
    notify_tools();
}

void TessaryAnalyzer::prepare_search_when_idle() {
    // After the new table has been painted and before the user can type: on a list of
    // millions of words this takes tens of milliseconds that the open no longer waits for.
    search_preparation_->start();
}

void TessaryAnalyzer::work_off_gui_thread(const WorkLabel& label,
                                          const std::function<void(const WorkHooks&)>& work) {
    // The idle search preparation uses the cache too: it waits while a worker may use it.
    struct HeldBack {
        QTimer* timer;
        bool pending = timer->isActive();
        ~HeldBack() {
            if (pending) timer->start();
        }
    } held_back{search_preparation_};
    search_preparation_->stop();
    run_long_work(win, label, work);
}

void TessaryAnalyzer::display_tessary() {
    model->set_table(word_counter);
}

void TessaryAnalyzer::update_words_count() {
    const Totals totals = word_counter ? word_counter->totals() : Totals{};
    unique_word_count_text = "Unique Words Count: " + QString::number(totals.unique_words);
    word_count_text = "Total Words Count: " + QString::number(totals.total_words);
    unique_word_count_label->setText(unique_word_count_text);
    word_count_label->setText(word_count_text);
}

bool TessaryAnalyzer::option_changed() {
    bool shown = false;
    run_command("Option", [this, &shown] {
        BusyCursor busy;
        update_tessary_display();
        shown = true;
    });
    return shown;
}

void TessaryAnalyzer::sort_tree_view(std::string_view column) {
    run_command("Sort", [this, column] {
        if (!tessary_path) return;
        const std::optional<SortColumn> clicked = column_from_name(column);
        if (!clicked || *clicked == SortColumn::None)
            throw std::invalid_argument("unknown column: " + std::string(column));
        BusyCursor busy;
        if (selected_col != SortColumn::None)
            model->set_heading(column_index(selected_col), column_heading(selected_col));
        const SortStep step = sort_step({selected_col, sorting_order}, *clicked);
        selected_col = step.state.selected_col;
        sorting_order = step.state.sorting_order;
        const QString arrow = sorting_order == SortOrder::Desc ? " ▼" : " ▲";
        model->set_heading(column_index(*clicked), column_heading(*clicked) + arrow);
        update_tessary_display();
    });
}

void TessaryAnalyzer::search_box_changed() {
    run_command("Search", [this] {
        if (cache_.working_size() > 0) update_tessary_display();
    });
}

void TessaryAnalyzer::enable_buttons() {
    for (QWidget* control : std::initializer_list<QWidget*>{
             all_filter_button, alpha_filter_button, non_alpha_filter_button, ignore_case_button,
             remove_duplicates_button, remove_non_alpha_button, save_changes_button, refresh_button,
             insert_button, remove_button, edit_button, match_case_button, match_word_button}) {
        control->setEnabled(true);
    }
    // A tool whose window is not built keeps its button disabled.
    const std::span<const InspectToolKind> kinds = inspect_tool_kinds();
    for (std::size_t i = 0; i < inspect_buttons.size(); ++i)
        inspect_buttons[i]->setEnabled(kinds[i].make != nullptr);
}

void TessaryAnalyzer::sync_option_controls() {
    match_case_button->setChecked(match_case_var != 0);
    match_word_button->setChecked(match_word_var != 0);
    ignore_case_button->setChecked(ignore_case_var != 0);
    remove_duplicates_button->setChecked(remove_duplicates_var != 0);
    remove_non_alpha_button->setChecked(remove_non_alpha_var != 0);
    all_filter_button->setChecked(filter == "all");
    alpha_filter_button->setChecked(filter == "alpha");
    non_alpha_filter_button->setChecked(filter == "non alpha");
}

void TessaryAnalyzer::set_default_selections() {
    match_case_var = match_word_var = 0;
    ignore_case_var = remove_duplicates_var = remove_non_alpha_var = 0;
    filter = "all";
    sync_option_controls();
    search_box->clear();
    // The click on "Word" turns a descending Word order into an ascending one, and any other
    // state too: so the defaults always end with Word ascending, its arrow and a refresh.
    sorting_order = SortOrder::Desc;
    sort_tree_view("Word");
}

bool TessaryAnalyzer::settle_unsaved_changes(const QString& message) {
    if (!unsaved_changes) return true;
    switch (ask_unsaved(message)) {
        case UnsavedAnswer::Yes:
            return save_tessary_changes();
        case UnsavedAnswer::No:
            unsaved_changes = false;
            return true;
        case UnsavedAnswer::Cancel:
            break;
    }
    return false;
}

std::optional<ReadOutcome> TessaryAnalyzer::read_tessary(const std::string& path) {
    try {
        // The clean-up question comes from the worker; it is asked here, on the GUI thread.
        const YesNoQuestion ask = asked_on_thread_of(this, ask_cleanup);
        std::optional<ReadOutcome> outcome;
        work_off_gui_thread(WorkLabel::reading(path), [&](const WorkHooks& hooks) {
            outcome = read_safe_words_tessary(path, ask, hooks);
        });
        return outcome;
    } catch (const ReadError& error) {
        if (error.failure() == ReadFailure::Other) throw;
        return std::nullopt;  // missing or undecodable: the command ends quietly
    } catch (const ReadCancelled&) {
        return std::nullopt;  // as a missing file does
    }
}

void TessaryAnalyzer::browse_tessary_files() {
    open_tessary(ask_open_path);
}

void TessaryAnalyzer::open_dropped_file(const QString& path) {
    open_tessary([&path] { return path; });
}

void TessaryAnalyzer::open_tessary(const std::function<QString()>& choose_path) {
    run_command("Open", [this, &choose_path] {
        if (!settle_unsaved_changes(unsaved_before_open)) return;
        const QString chosen = choose_path();
        if (chosen.isEmpty()) return;
        const std::string path = QFile::encodeName(chosen).toStdString();
        BusyCursor busy;
        // Read first: a file that fails to load leaves the previous path, list and view.
        std::optional<ReadOutcome> outcome = read_tessary(path);
        if (!outcome) return;
        tessary_path = path;
        browse_path->clear();
        browse_path->setText(chosen);
        tessary = std::make_shared<WordList>(std::move(outcome->words));
        edit_history.clear();
        enable_buttons();
        set_default_selections();
        if (outcome->answer == CleanupAnswer::Yes) save_tessary_changes();
    });
}

bool TessaryAnalyzer::write_list(const std::function<std::shared_ptr<const WordList>()>& words) {
    SaveOutcome outcome = SaveOutcome::Saved;
    work_off_gui_thread(WorkLabel::saving(*tessary_path), [&](const WorkHooks& hooks) {
        const std::shared_ptr<const WordList> list = words();
        if (!list) throw std::logic_error("the working list is not available");
        outcome = write_tessary(*tessary_path, *list, hooks);
    });
    if (outcome == SaveOutcome::PermissionDenied) {
        show_permission_error(QFile::decodeName(QByteArray::fromStdString(*tessary_path)));
        return false;
    }
    return true;
}

bool TessaryAnalyzer::save_tessary_changes() {
    if (!tessary_path || !word_counter) throw std::logic_error("no word list is open");
    BusyCursor busy;
    // Building the working list copies the whole list when an alteration is on: the worker
    // does it as part of the save.
    if (!write_list([this] {
            if (!temp_tessary) temp_tessary = cache_.working_list();
            return temp_tessary;
        }))
        return false;
    unsaved_changes = false;
    edit_history.mark_saved();
    return true;
}

void TessaryAnalyzer::refresh_changes() {
    run_command("Refresh", [this] {
        if (!tessary_path) return;
        if (!settle_unsaved_changes(unsaved_before_refresh)) return;
        unsaved_changes = false;
        BusyCursor busy;
        std::optional<ReadOutcome> outcome = read_tessary(*tessary_path);
        if (!outcome) return;
        tessary = std::make_shared<WordList>(std::move(outcome->words));
        edit_history.clear();
        update_tessary_display();
        // The clean-up question announced the cleaning of the file as read: write exactly
        // that, not the list as the still-ticked alteration options change it.
        if (outcome->answer == CleanupAnswer::Yes) write_list([list = tessary] { return list; });
    });
}

void TessaryAnalyzer::close_window(QCloseEvent* event) {
    // Ignored unless the unsaved edits are settled: a failure keeps the window open.
    event->ignore();
    run_command("Close", [this, event] {
        if (!settle_unsaved_changes(unsaved_before_exit)) return;
        close_tools();
        event->accept();
    });
}

void TessaryAnalyzer::tree_right_click(int y, QPoint screen_position) {
    run_command("Context menu", [this, y, screen_position] {
        const int row = tree->rowAt(y);
        if (row < 0) return;
        tree->selectionModel()->setCurrentIndex(
            model->index(row, WordTableModel::WordColumn),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QMenu menu(win);
        menu.setTearOffEnabled(false);
        QAction* remove = menu.addAction("Remove");
        QAction* edit = menu.addAction("Edit");
        const QAction* chosen = menu.exec(screen_position);
        if (chosen == remove) remove_word();
        if (chosen == edit) edit_word();
    });
}

// ---- Events ----

bool TessaryAnalyzer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == win && event->type() == QEvent::Close) {
        close_window(static_cast<QCloseEvent*>(event));
        return !event->isAccepted();  // an accepted close goes on to the window
    }
    if (watched == tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            remove_word();
            return true;
        }
    }
    if (watched == tree->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                tree_right_click(mouse->position().toPoint().y(),
                                 mouse->globalPosition().toPoint());
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            edit_word();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessary
