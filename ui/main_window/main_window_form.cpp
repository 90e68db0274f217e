// MainWindowForm: builds the main window's two panels, the table and the Inspect block.
#include "ui/main_window/main_window_form.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <initializer_list>
#include <iostream>
#include <span>

#include "tessary_version.h"  // generated: tessary::version, from project(VERSION)
#include "ui/main_window/window_style.h"
#include "ui/shared/table_views.h"
#include "ui/shared/window_geometry.h"
#include "ui/shared/word_table_model.h"
#include "ui/tools/tool_kinds.h"

namespace tessary {

namespace {

// Builds the window from the outside in: build_window installs the main layout, and the other
// build functions each return one piece that the caller places in its own layout. Placing a piece
// gives it a parent, so Qt's ownership runs from the window down to the last button. Along the way
// the form's public pointers are filled in, and no signal is connected here. Controls that need an
// open list start disabled; set_switches_enabled later turns on the option switches, but not the
// edit, save, refresh or Inspect buttons.
constexpr char icon_path[] = "Resources/file_explorer.png";
constexpr int word_column_width = 150;
constexpr int number_column_width = 50;

}  // namespace

// The control pointers are null until the build function that creates them has run, so code added
// to the build may use a control only after that point. Once the constructor returns, they are
// set.
MainWindowForm::MainWindowForm(QWidget* win) {
    build_window(win);
}

void MainWindowForm::set_switches_enabled(bool enabled) const {
    // The element type is spelled out because the list mixes radio buttons and check boxes, from
    // which no common pointer type would be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{
             all_filter_button, alpha_filter_button, non_alpha_filter_button, ignore_case_button,
             remove_duplicates_button, remove_non_alpha_button, match_case_button,
             match_word_button})
        control->setEnabled(enabled);
}

void MainWindowForm::build_window(QWidget* win) {
    win->setWindowTitle(QString("Tessary Analyzer - version ") + version);
    make_white(win, QPalette::Window);
    win->setAutoFillBackground(true);
    // Child widgets inherit this font unless they are given one of their own, as the two totals
    // are.
    win->setFont(window_font());

    // Building the layout on `win` installs it there, so widgets added to it become children of
    // the window.
    auto* layout = new QHBoxLayout(win);
    // The window keeps its size even where the controls would like more room.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Above both panels; the table, which takes the height left, gives up the bar's height.
    menu_bar = new QMenuBar(win);
    menu_bar->setObjectName("menu_bar");
    layout->setMenuBar(menu_bar);
    // Equal stretch factors share the width evenly between the two panels, as far as their minimum
    // sizes allow.
    layout->addWidget(build_left_panel(), 1);
    layout->addWidget(build_right_panel(), 1, Qt::AlignHCenter);
}

QWidget* MainWindowForm::build_left_panel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_browse_row());
    layout->addWidget(build_search_row());
    // The only row with a stretch factor, so extra height goes to the table and the other rows
    // keep their own.
    layout->addWidget(build_table(), 1);
    layout->addWidget(build_button_row());
    return panel;
}

QWidget* MainWindowForm::build_browse_row() {
    auto* row = new QFrame;
    keep_default_background(row);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    // Left enabled, unlike the buttons that work on a list, since this one is needed before any
    // list is open.
    browse_button = new QPushButton(" Browse Tessary Files");
    browse_button->setObjectName("browse_button");
    // Must follow the creation of browse_button, on which it sets the icon.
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
    // The stretch factor gives the path the width that the browse button leaves.
    layout->addWidget(path_box, 1);
    return row;
}

QWidget* MainWindowForm::build_search_row() {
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
        // Off until set_switches_enabled turns them on; the search box itself stays enabled.
        box->setEnabled(false);
        layout->addWidget(box);
    }
    return row;
}

QWidget* MainWindowForm::build_table() {
    tree = new QTableView;
    tree->setObjectName("tree");
    // Owned by the table, so the two are destroyed together.
    model = new WordTableModel(tree);
    // Has to come before the heading calls for single columns below, which need the model's
    // columns to exist.
    set_up_row_view(tree, model, QAbstractItemView::ExtendedSelection);
    // Fixed row height and fixed column widths: nothing ever measures the rows' contents,
    // which keeps millions of rows as quick as a handful.
    fix_row_heights(tree);
    tree->setShowGrid(false);
    tree->setCornerButtonEnabled(false);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept visible even for a short list: a bar that came and went would change the width left for
    // the columns, and the stretched word column would jump with it.
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree->verticalScrollBar()->setObjectName("vsb");

    QHeaderView* headings = tree->horizontalHeader();
    headings->setSortIndicatorShown(false);
    // Headings still report clicks, although no sort arrow is shown.
    headings->setSectionsClickable(true);
    headings->setHighlightSections(false);
    headings->setDefaultAlignment(Qt::AlignCenter);
    // Equal to the width of the number columns, so the 50 pixels they are given below lie within
    // the header's minimum.
    headings->setMinimumSectionSize(number_column_width);
    // Sets the mode for the whole header, so it has to come before the call that makes an
    // exception of the word column.
    headings->setSectionResizeMode(QHeaderView::Fixed);
    // The word column takes what the fixed ones leave: in a header 375 pixels wide, the numbers
    // use 50 + 50 and the words get 275. This is also why the table can do without a horizontal
    // scroll bar.
    headings->setSectionResizeMode(WordTableModel::WordColumn, QHeaderView::Stretch);
    headings->resizeSection(WordTableModel::WordColumn, word_column_width);
    headings->resizeSection(WordTableModel::LengthColumn, number_column_width);
    headings->resizeSection(WordTableModel::CountColumn, number_column_width);
    return tree;
}

QWidget* MainWindowForm::build_button_row() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    insert_button = new QPushButton("Insert");
    insert_button->setObjectName("insert_button");
    remove_button = new QPushButton("Remove");
    remove_button->setObjectName("remove_button");
    edit_button = new QPushButton("Edit");
    edit_button->setObjectName("edit_button");
    // Disabled from the start, since there are no rows to edit before a list is opened.
    for (QPushButton* button : {insert_button, remove_button, edit_button}) {
        make_white(button, QPalette::Button);
        button->setEnabled(false);
    }
    auto* middle = new QWidget;
    auto* middle_layout = new QHBoxLayout(middle);
    // Ten pixels on either side keep Remove apart from its neighbours.
    middle_layout->setContentsMargins(10, 0, 10, 0);
    middle_layout->addWidget(remove_button);
    // The row is split into three cells of equal stretch. Insert sits at the right of the first
    // and Edit at the left of the last, so both gather around Remove in the middle instead of
    // spreading to the panel's edges.
    layout->addWidget(insert_button, 1, Qt::AlignRight);
    layout->addWidget(middle, 1, Qt::AlignHCenter);
    layout->addWidget(edit_button, 1, Qt::AlignLeft);
    return row;
}

QWidget* MainWindowForm::build_right_panel() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(100);
    layout->addWidget(build_totals(), 0, Qt::AlignHCenter);
    layout->addSpacing(100);
    layout->addWidget(build_filter_box(), 0, Qt::AlignHCenter);
    // A gap of 40 pixels, twice the one between the blocks further down.
    layout->addSpacing(20 + 20);
    layout->addWidget(build_alter_box(), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(build_bottom_buttons(), 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(build_inspect_box(), 0, Qt::AlignHCenter);
    // Takes up the height left over, so the blocks above keep their fixed gaps and stay at the top
    // when the window grows.
    layout->addStretch(1);
    return panel;
}

QWidget* MainWindowForm::build_totals() {
    auto* totals = new QWidget;
    auto* layout = new QVBoxLayout(totals);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both labels start without text; the totals are filled in from outside the form.
    unique_word_count_label = new QLabel;
    unique_word_count_label->setObjectName("unique_word_count_label");
    word_count_label = new QLabel;
    word_count_label->setObjectName("word_count_label");
    for (QLabel* label : {unique_word_count_label, word_count_label}) {
        // Set on the label itself, which overrides the font inherited from the window.
        label->setFont(QFont("Arial", 16));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
    return totals;
}

QWidget* MainWindowForm::build_filter_box() {
    QGroupBox* box = captioned_box("Filter By");
    all_filter_button = new QRadioButton("All");
    all_filter_button->setObjectName("all_filter_button");
    alpha_filter_button = new QRadioButton("Alphabetical");
    alpha_filter_button->setObjectName("alpha_filter_button");
    non_alpha_filter_button = new QRadioButton("Non Alpha");
    non_alpha_filter_button->setObjectName("non_alpha_filter_button");
    // A disabled button keeps its checked state, so All is already chosen when the filters are
    // first enabled.
    all_filter_button->setChecked(true);
    add_box_buttons(box, {all_filter_button, alpha_filter_button, non_alpha_filter_button});
    for (QRadioButton* button : {all_filter_button, alpha_filter_button, non_alpha_filter_button})
        button->setEnabled(false);
    return box;
}

QWidget* MainWindowForm::build_alter_box() {
    QGroupBox* box = captioned_box("Alter Tessary");
    ignore_case_button = new QCheckBox("Ignore Case");
    ignore_case_button->setObjectName("ignore_case_button");
    remove_duplicates_button = new QCheckBox("Remove Duplicates");
    remove_duplicates_button->setObjectName("remove_duplicates_button");
    remove_non_alpha_button = new QCheckBox("Remove Non Alpha Chars");
    remove_non_alpha_button->setObjectName("remove_non_alpha_button");
    // Check boxes, unlike the filter's radio buttons, can be combined, so any mix of the three
    // options may be on at once.
    add_box_buttons(box, {ignore_case_button, remove_duplicates_button, remove_non_alpha_button});
    for (QCheckBox* button :
         {ignore_case_button, remove_duplicates_button, remove_non_alpha_button})
        button->setEnabled(false);
    return box;
}

// The tools that look at the list; each button opens its tool's window.
QWidget* MainWindowForm::build_inspect_box() {
    QGroupBox* box = captioned_box("Inspect");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);
    const std::span<const InspectToolKind> kinds = inspect_tool_kinds();
    // The index ties things together: button i is made from kind i and stored at position i, the
    // same number that open_tool takes to find the tool. Skipping a kind here would shift the
    // buttons after it onto the wrong tools.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        auto* button = new QPushButton(kinds[i].title);
        button->setObjectName(kinds[i].button_name);
        button->setFont(window_font());
        make_white(button, QPalette::Button);
        // Not among the controls that set_switches_enabled handles, so these buttons have to be
        // enabled through inspect_buttons.
        button->setEnabled(false);
        layout->addWidget(button);
        inspect_buttons.push_back(button);
    }
    return box;
}

QWidget* MainWindowForm::build_bottom_buttons() {
    auto* bottom = new QWidget;
    auto* layout = new QVBoxLayout(bottom);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    save_changes_button = new QPushButton("Save Changes");
    save_changes_button->setObjectName("save_changes_button");
    refresh_button = new QPushButton("Refresh");
    refresh_button->setObjectName("refresh_button");
    // There is nothing to save or refresh before a list is open, so both start disabled.
    for (QPushButton* button : {save_changes_button, refresh_button}) {
        make_white(button, QPalette::Button);
        button->setEnabled(false);
    }
    layout->addWidget(save_changes_button, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(refresh_button, 0, Qt::AlignHCenter);
    // Adds to the 20 pixels that the right panel puts below this block, which makes 30 before the
    // Inspect box.
    layout->addSpacing(10);
    return bottom;
}

void MainWindowForm::load_icon() {
    // The path is relative, so the image is looked up from the directory the program was started
    // in, unless that has been changed since.
    const QImage image(icon_path);
    if (image.isNull()) {
        std::cerr << icon_path << ": cannot load the icon; the browse button has none\n";
        // A missing icon does not stop the start-up: the button simply shows its text.
        return;
    }
    // A QPixmap needs a running QApplication, so the form can be built only after that exists.
    img = QPixmap::fromImage(subsample(image, 30));
    browse_button->setIcon(QIcon(img));
    // Without this the button would use the style's default icon size, and a larger image would be
    // scaled down to it.
    browse_button->setIconSize(img.size());
}

}  // namespace tessary
