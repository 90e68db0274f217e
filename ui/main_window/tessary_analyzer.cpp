// TessaryAnalyzer: the form wired to the actions, and the commands of the list and the view:
// open, save, Save As, refresh, close, sort, search and the option switches.
#include "ui/main_window/tessary_analyzer.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <stdexcept>
#include <utility>

#include "ui/main_window/help_dialogs.h"
#include "ui/main_window/table_columns.h"
#include "ui/main_window/table_gestures.h"
#include "ui/main_window/window_keys.h"
#include "ui/main_window/window_menus.h"
#include "ui/shared/action_button.h"
#include "ui/shared/busy_cursor.h"
#include "ui/shared/file_drop.h"
#include "ui/shared/long_work.h"
#include "ui/shared/row_clipboard.h"
#include "ui/shared/undo_keys.h"
#include "ui/shared/window_geometry.h"
#include "ui/shared/word_table_model.h"
#include "ui/tools/tool_kinds.h"

namespace tessary {

namespace {

// Runs the main window: controls and keys trigger actions, and each action's command changes the
// list, the options or the file. Most state changes end in update_tessary_display, which has a
// worker build a new table from the stored list, the alterations, the view options and the sort,
// then shows it and tells the tools. Reads and writes go through the same worker path. Commands
// run inside run_command, so an exception ends the command and not the program. Opening sets the
// path and the list before it resets the view, since sorting does nothing without a path.
const QString unsaved_before_open =
    "You have unsaved changes, would you like to save them before opening a new file? ";
const QString unsaved_before_refresh =
    "You have unsaved changes, would you like to save them before refreshing? (this will "
    "override your current file)";
const QString unsaved_before_exit =
    "You have unsaved changes. Would you like to save them before exiting?";

}  // namespace

// Members are built in the order the class declares them, so form_ exists before actions_, which
// attaches its table actions to form_.tree. As a child of win, this object is destroyed along with
// it.
TessaryAnalyzer::TessaryAnalyzer(QWidget* win)
    : QObject(win), win(win), form_(win), actions_(win, form_.tree) {
    search_preparation_ = new QTimer(this);
    search_preparation_->setSingleShot(true);
    // A zero interval fires once the events already waiting have been handled. Starting the timer
    // again while it is pending restarts it, so several quick refreshes lead to one preparation.
    search_preparation_->setInterval(0);
    connect(search_preparation_, &QTimer::timeout, this,
            [this] { run_command("prepare search", [this] { cache_.prepare_search(); }); });
    install_default_questions();
    center_window();
    connect_actions();
    connect_controls();
    new FileDrop(win, [this](const QString& path) { open_dropped_file(path); });
    win->installEventFilter(this);  // the close request
}

// Each action runs its command; the buttons are faces of their actions.
void TessaryAnalyzer::connect_actions() {
    const std::pair<QAction*, void (TessaryAnalyzer::*)()> commands[] = {
        {actions_.browse, &TessaryAnalyzer::browse_tessary_files},
        {actions_.refresh, &TessaryAnalyzer::refresh_changes},
        {actions_.undo, &TessaryAnalyzer::undo_edit},
        {actions_.redo, &TessaryAnalyzer::redo_edit},
        {actions_.insert, &TessaryAnalyzer::insert_word},
        {actions_.remove, &TessaryAnalyzer::remove_word},
        {actions_.edit, &TessaryAnalyzer::edit_word},
        {actions_.find, &TessaryAnalyzer::find_in_search_box},
        {actions_.copy, &TessaryAnalyzer::copy_rows},
        {actions_.select_all, &TessaryAnalyzer::select_all_rows},
    };
    // The init capture copies the member pointer, because the commands array is gone once this
    // function returns.
    for (const auto& [action, command] : commands)
        connect(action, &QAction::triggered, this, [this, run = command] { (this->*run)(); });
    // Wrapped here because save_tessary_changes does not guard itself: it lets failures through so
    // that they also end a surrounding open, refresh or close. save_as has its own run_command
    // inside.
    connect(actions_.save, &QAction::triggered, this,
            [this] { run_command("Save Changes", [this] { save_tessary_changes(); }); });
    connect(actions_.save_as, &QAction::triggered, this, [this] { save_as(); });
    for (std::size_t i = 0; i < actions_.tools.size(); ++i)
        connect(actions_.tools[i], &QAction::triggered, this, [this, i] { open_tool(i); });
    connect(actions_.show_keys, &QAction::triggered, this,
            [this] { run_command("Keys", [this] { show_keys(win, key_rows(actions_)); }); });
    connect(actions_.about, &QAction::triggered, this,
            [this] { run_command("About", [this] { show_about(win); }); });
    fill_menu_bar(form_.menu_bar, actions_);
    // The keys trigger the actions and do not call the commands directly, because a disabled
    // action ignores trigger(). Before a list is open, undo and redo keys therefore do nothing.
    // The table gestures rely on the same rule for removing and editing.
    install_undo_keys(
        win, this, [this] { actions_.undo->trigger(); }, [this] { actions_.redo->trigger(); });

    const std::pair<QAbstractButton*, QAction*> faces[] = {
        {form_.browse_button, actions_.browse},   {form_.save_changes_button, actions_.save},
        {form_.refresh_button, actions_.refresh}, {form_.insert_button, actions_.insert},
        {form_.remove_button, actions_.remove},   {form_.edit_button, actions_.edit},
    };
    for (auto [button, action] : faces) bind_button(button, action);
    // Buttons and tool actions are paired by position, so both must keep the same order.
    for (std::size_t i = 0; i < actions_.tools.size(); ++i)
        bind_button(form_.inspect_buttons[i], actions_.tools[i]);
    form_.search_box->setToolTip(tooltip_with_key("Search", key_name(actions_.find->shortcuts())));
}

void TessaryAnalyzer::connect_controls() {
    new TableGestures(
        form_.tree, this,
        {.remove = [this] { actions_.remove->trigger(); },
         .edit = [this] { actions_.edit->trigger(); },
         .row_menu = [this](int y, QPoint position) { tree_right_click(y, position); }});
    // One empty slot for each tool action, so the index passed to open_tool is also the tool's
    // place here.
    tools_.assign(actions_.tools.size(), nullptr);
    // textEdited reports typing only. Clearing the box from code, as set_default_selections does,
    // starts no refresh of its own.
    connect(form_.search_box, &QLineEdit::textEdited, this, [this] { search_box_changed(); });
    connect(form_.tree->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int index) { sort_tree_view(column_at(index)); });

    const std::pair<QCheckBox*, int*> switches[] = {
        {form_.match_case_button, &match_case_var},
        {form_.match_word_button, &match_word_var},
        {form_.ignore_case_button, &ignore_case_var},
        {form_.remove_duplicates_button, &remove_duplicates_var},
        {form_.remove_non_alpha_button, &remove_non_alpha_var},
    };
    for (const auto& [check_box, switch_value] : switches) {
        // clicked fires for a person's click but not for setChecked. Putting a switch back after a
        // failure, or syncing the controls to the fields, therefore cannot start another refresh.
        connect(check_box, &QCheckBox::clicked, this,
                [this, button = check_box, value = switch_value](bool checked) {
                    *value = checked ? 1 : 0;
                    // A table that could not be made (not enough memory for an alteration) leaves
                    // the one shown, and the switch goes back to match it.
                    if (!option_changed()) {
                        *value = checked ? 0 : 1;
                        button->setChecked(!checked);
                    }
                });
    }
    // These strings must be ones that category_of accepts, since the next refresh converts filter
    // and throws on anything else.
    const std::pair<QRadioButton*, const char*> categories[] = {
        {form_.all_filter_button, "all"},
        {form_.alpha_filter_button, "alpha"},
        {form_.non_alpha_filter_button, "non alpha"},
    };
    for (const auto& [button, choice] : categories) {
        connect(button, &QRadioButton::clicked, this, [this, category = choice] {
            filter = category;
            option_changed();
        });
    }
}

// ---- Commands ----

void TessaryAnalyzer::run_command(const char* name, const std::function<void()>& command) {
    guard_.run(name, command);
}

void TessaryAnalyzer::center_window() {
    const QSize size(MainWindowForm::win_width, MainWindowForm::win_height);
    win->resize(size);
    win->move(centered_origin(win->screen()->geometry().size(), size));
}

void TessaryAnalyzer::update_tessary_display() {
    // One empty list, made on first use and shared by later calls, stands in when nothing is open,
    // so the cache is handed a real list either way.
    static const auto no_list = std::make_shared<const WordList>();
    // The options and the search text are read here, before the worker starts, because Qt widgets
    // may be used only on the GUI thread.
    const AlterOptions alter = alter_options();
    const ViewOptions view{.search_text = form_.search_box->text().toStdString(),
                           .match_case = match_case_var != 0,
                           .match_word = match_word_var != 0,
                           .filter = category_of(filter)};
    const SortState sort{.selected_col = selected_col, .sorting_order = sorting_order};
    const std::shared_ptr<const WordList> stored = tessary ? tessary : no_list;
    WordTable table;
    work_off_gui_thread(WorkLabel::updating(), [&](const WorkHooks&) {
        table = cache_.refresh(stored, alter, view, sort);
    });
    // word_counter is replaced only after the work has succeeded; an exception above leaves the
    // former table in place. A holder of the former table, got through shown_table, keeps it alive
    // through its own pointer.
    word_counter = std::make_shared<const WordTable>(std::move(table));
    // The saved-up working list belongs to the former list and options. Dropping it makes the next
    // save build a new one from the cache.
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
        // Initialised after timer, as declared, and read before the stop() below; once stopped,
        // the timer would always report that nothing was pending.
        bool pending = timer->isActive();
        // The destructor restarts the preparation when the work throws as well, so a failed read
        // does not lose the one owed to the table still shown.
        ~HeldBack() {
            if (pending) timer->start();
        }
    } held_back{search_preparation_};
    search_preparation_->stop();
    run_long_work(win, label, work);
}

void TessaryAnalyzer::display_tessary() {
    form_.model->set_table(word_counter);
}

void TessaryAnalyzer::update_words_count() {
    // Before the first refresh there is no table, and default totals are shown.
    const Totals totals = word_counter ? word_counter->totals() : Totals{};
    form_.unique_word_count_label->setText("Unique Words Count: " +
                                           QString::number(totals.unique_words));
    form_.word_count_label->setText("Total Words Count: " + QString::number(totals.total_words));
}

bool TessaryAnalyzer::option_changed() {
    bool shown = false;
    // run_command does not pass the exception on, so the flag carries the result: it turns true
    // only if the refresh above it returned.
    run_command("Option", [this, &shown] {
        BusyCursor busy;
        update_tessary_display();
        shown = true;
    });
    return shown;
}

void TessaryAnalyzer::sort_tree_view(SortColumn column) {
    run_command("Sort", [this, column] {
        if (!tessary_path) return;
        if (column == SortColumn::None) throw std::invalid_argument("no column to sort by");
        BusyCursor busy;
        // The old heading loses its arrow before the new one gains it. With Length sorted and Word
        // clicked, Length becomes plain and Word gets the arrow; when the same column is clicked,
        // the second call simply overwrites the first.
        if (selected_col != SortColumn::None)
            form_.model->set_heading(column_index(selected_col), column_heading(selected_col));
        const SortStep step = sort_step({selected_col, sorting_order}, column);
        selected_col = step.state.selected_col;
        sorting_order = step.state.sorting_order;
        const QString arrow = sorting_order == SortOrder::Desc ? " ▼" : " ▲";
        form_.model->set_heading(column_index(column), column_heading(column) + arrow);
        update_tessary_display();
    });
}

void TessaryAnalyzer::search_box_changed() {
    run_command("Search", [this] {
        // With an empty working list there is nothing to search, so typing causes no refresh.
        if (cache_.working_size() > 0) update_tessary_display();
    });
}

void TessaryAnalyzer::enable_buttons() {
    form_.set_switches_enabled(true);
    actions_.set_list_open(true);
}

void TessaryAnalyzer::find_in_search_box() {
    form_.search_box->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets the next key typed replace it.
    form_.search_box->selectAll();
}

void TessaryAnalyzer::copy_rows() {
    copy_selected_rows(*form_.tree, *form_.model);
}

void TessaryAnalyzer::select_all_rows() {
    form_.tree->selectAll();
}

void TessaryAnalyzer::sync_option_controls() {
    form_.match_case_button->setChecked(match_case_var != 0);
    form_.match_word_button->setChecked(match_word_var != 0);
    form_.ignore_case_button->setChecked(ignore_case_var != 0);
    form_.remove_duplicates_button->setChecked(remove_duplicates_var != 0);
    form_.remove_non_alpha_button->setChecked(remove_non_alpha_var != 0);
    form_.all_filter_button->setChecked(filter == "all");
    form_.alpha_filter_button->setChecked(filter == "alpha");
    form_.non_alpha_filter_button->setChecked(filter == "non alpha");
}

// Fields are reset first, then the controls are matched to them, and the sort at the end makes the
// single refresh that applies it all. That sort returns at once when tessary_path is unset, so the
// caller must set the path beforehand.
void TessaryAnalyzer::set_default_selections() {
    match_case_var = match_word_var = 0;
    ignore_case_var = remove_duplicates_var = remove_non_alpha_var = 0;
    filter = "all";
    sync_option_controls();
    form_.search_box->clear();
    // The click on "Word" turns a descending Word order into an ascending one, and any other
    // state too: so the defaults always end with Word ascending, its arrow and a refresh.
    sorting_order = SortOrder::Desc;
    sort_tree_view(SortColumn::Word);
}

bool TessaryAnalyzer::settle_unsaved_changes(const QString& message) {
    if (!unsaved_changes) return true;
    switch (ask_unsaved(message)) {
        case UnsavedAnswer::Yes:
            // A refused write gives false and stops the caller, just as Cancel does; any other
            // failure throws and ends the caller's command.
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
        // Other failures go on to the caller's run_command, while the kinds named below end
        // without a message.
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
    // Capturing by reference is enough, because open_tessary calls the function before it returns.
    open_tessary([&path] { return path; });
}

void TessaryAnalyzer::open_tessary(const std::function<QString()>& choose_path) {
    run_command("Open", [this, &choose_path] {
        // The question comes before the file dialog, so cancelling it means no file is asked for.
        if (!settle_unsaved_changes(unsaved_before_open)) return;
        const QString chosen = choose_path();
        if (chosen.isEmpty()) return;
        // The path is kept in the platform's file name encoding; write_list decodes it again
        // before showing it in an error.
        const std::string path = QFile::encodeName(chosen).toStdString();
        BusyCursor busy;
        // Read first: a file that fails to load leaves the previous path, list and view.
        std::optional<ReadOutcome> outcome = read_tessary(path);
        if (!outcome) return;
        tessary_path = path;
        form_.browse_path->clear();
        form_.browse_path->setText(chosen);
        tessary = std::make_shared<WordList>(std::move(outcome->words));
        // The recorded steps belong to the former list and could not be applied to the new one.
        edit_history.clear();
        enable_buttons();
        set_default_selections();
        // The reset above has switched off the alterations and made the table that
        // write_working_list requires, so this writes the words as cleaned by the read.
        if (outcome->answer == CleanupAnswer::Yes) save_tessary_changes();
    });
}

bool TessaryAnalyzer::write_list(const std::string& path,
                                 const std::function<std::shared_ptr<const WordList>()>& words) {
    SaveOutcome outcome = SaveOutcome::Saved;
    work_off_gui_thread(WorkLabel::saving(path), [&](const WorkHooks& hooks) {
        // words() is called on the worker because building the list may be slow. An exception from
        // it, or a null list, ends the save before anything is written.
        const std::shared_ptr<const WordList> list = words();
        if (!list) throw std::logic_error("the working list is not available");
        outcome = write_tessary(path, *list, hooks);
    });
    if (outcome == SaveOutcome::PermissionDenied) {
        show_permission_error(QFile::decodeName(QByteArray::fromStdString(path)));
        return false;
    }
    return true;
}

bool TessaryAnalyzer::write_working_list(const std::string& path) {
    if (!tessary_path || !word_counter) throw std::logic_error("no word list is open");
    BusyCursor busy;
    // Building the working list copies the whole list when an alteration is on: the worker
    // does it as part of the save.
    if (!write_list(path, [this] {
            // Kept after the first build, so a second save with no refresh between them reuses the
            // same list.
            if (!temp_tessary) temp_tessary = cache_.working_list();
            return temp_tessary;
        }))
        return false;
    // Reached only after a successful write: a refused one leaves the edits marked unsaved and the
    // history's saved point where it was.
    unsaved_changes = false;
    edit_history.mark_saved();
    return true;
}

bool TessaryAnalyzer::save_tessary_changes() {
    // Throws instead of returning false, which callers read as a write the system refused.
    if (!tessary_path) throw std::logic_error("no word list is open");
    return write_working_list(*tessary_path);
}

void TessaryAnalyzer::save_as() {
    run_command("Save As", [this] {
        if (!tessary_path || !word_counter) return;
        const QString chosen = ask_save_path();
        if (chosen.isEmpty()) return;
        const std::string path = QFile::encodeName(chosen).toStdString();
        // A refused write leaves the open file as it was.
        if (!write_working_list(path)) return;
        tessary_path = path;
        form_.browse_path->setText(chosen);
    });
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
        // Unlike opening, a refresh keeps the search, switches, filter and sort, and applies them
        // to the list just read.
        update_tessary_display();
        // The clean-up question announced the cleaning of the file as read: write exactly
        // that, not the list as the still-ticked alteration options change it.
        if (outcome->answer == CleanupAnswer::Yes)
            write_list(*tessary_path, [list = tessary] { return list; });
    });
}

void TessaryAnalyzer::close_window(QCloseEvent* event) {
    // Ignored unless the unsaved edits are settled: a failure keeps the window open.
    event->ignore();
    // run_command absorbs a failure, and the event then keeps the ignored state set above. Only
    // the last step accepts it, after the tools have been closed.
    run_command("Close", [this, event] {
        if (!settle_unsaved_changes(unsaved_before_exit)) return;
        close_tools();
        event->accept();
    });
}

void TessaryAnalyzer::tree_right_click(int y, QPoint screen_position) {
    run_command("Context menu", [this, y, screen_position] {
        // rowAt gives -1 for a click below the last row, and no menu opens.
        const int row = form_.tree->rowAt(y);
        if (row < 0) return;
        // The row is selected first because the commands below work on the selection. It replaces
        // any earlier one, so right-clicking one of five selected rows leaves just that row
        // selected.
        form_.tree->selectionModel()->setCurrentIndex(
            form_.model->index(row, WordTableModel::WordColumn),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QMenu menu(win);
        menu.setTearOffEnabled(false);
        QAction* remove = menu.addAction("Remove");
        QAction* edit = menu.addAction("Edit");
        // exec waits for the choice and returns null when the menu is dismissed, which matches
        // neither action.
        const QAction* chosen = menu.exec(screen_position);
        if (chosen == remove) remove_word();
        if (chosen == edit) edit_word();
    });
}

bool TessaryAnalyzer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == win && event->type() == QEvent::Close) {
        close_window(static_cast<QCloseEvent*>(event));
        // An ignored close must stop here: QWidget's default close handler accepts the event,
        // which would close the window despite unsettled edits.
        return !event->isAccepted();  // an accepted close goes on to the window
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessary
