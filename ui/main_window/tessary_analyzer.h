// TessaryAnalyzer: the main window: the open list, the view's options and every command behind
// the window's actions. MainWindowForm builds its controls; WindowActions holds its commands.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/file/word_list_file.h"
#include "engine/rules/word_table.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"
#include "ui/main_window/main_window_form.h"
#include "ui/main_window/window_actions.h"
#include "ui/shared/command_guard.h"
#include "ui/tools/tool_host.h"

class QCloseEvent;
class QTimer;

namespace tessary {

enum class UnsavedAnswer { Yes, No, Cancel };
struct WorkLabel;
class InspectTool;

namespace test {
class WindowState;
}

class TessaryAnalyzer : public QObject, public ToolHost {
    Q_OBJECT

public:
    // Builds the whole window on `win` (which it does not own) and becomes its child.
    explicit TessaryAnalyzer(QWidget* win);

    // The window's commands, as its controls and keys run them.
    void browse_tessary_files();
    // Opens `path` as the browse command does once its dialog has answered with that path.
    void open_dropped_file(const QString& path);
    // True when the working list was written; false when the system refused the write.
    // Any other failure throws and ends the calling command.
    bool save_tessary_changes();
    // Writes the working list as Save Changes does, to a file the save dialog names, which
    // then becomes the open file.
    void save_as();
    void refresh_changes();
    void search_box_changed();
    // A click on the heading of `column`: sorts by it, or reverses the order when it is the
    // column sorted by.
    void sort_tree_view(SortColumn column);
    void insert_word();
    void remove_word();
    void edit_word();
    // Takes back the last edit, or applies the last one taken back again (edit_commands.cpp).
    void undo_edit() override;
    void redo_edit() override;
    // Opens the tool of inspect_tool_kinds()[kind], made on first use, or raises it
    // (inspect_commands.cpp).
    void open_tool(std::size_t kind);

    // The questions that need a person. They default to the real dialogs; tests replace them.
    YesNoQuestion ask_cleanup;                                 // clean-up after a read
    std::function<UnsavedAnswer(const QString&)> ask_unsaved;  // "Unsaved Changes"
    std::function<QString()> ask_open_path;                    // "Select a File"; empty = cancel
    // "Save As": the file to write, its overwrite confirmed by the dialog; empty = cancel.
    std::function<QString()> ask_save_path;
    // Title, initial text; a null answer when the prompt closed without a confirmed entry.
    std::function<QString(const QString&, const QString&)> ask_word;
    std::function<void(const QString&)> show_permission_error;  // the refused path

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tests read the state through it (tests/ui/ui_test_support.h); nothing else does.
    friend class test::WindowState;

    // The tools' host (inspect_commands.cpp); tools see the window only through ToolHost.
    std::shared_ptr<const WordTable> shown_table() const override { return word_counter; }
    const WordTableCache& table_cache() const override { return cache_; }
    AlterOptions alter_options() const override;
    std::optional<std::string> list_path() const override { return tessary_path; }
    QWidget* host_window() const override { return win; }
    QString ask_open_file() override { return ask_open_path(); }
    void select_words(const std::vector<std::string>& words) override;
    void apply_tool_edit(const char* name, const std::function<EditStep(WordList&)>& edit) override;
    void run_tool_work(const WorkLabel& label,
                       const std::function<void(const WorkHooks&)>& work) override {
        work_off_gui_thread(label, work);
    }

    void install_default_questions();
    void connect_controls();
    void connect_actions();

    void center_window();
    void update_tessary_display();
    void display_tessary();
    void update_words_count();
    void enable_buttons();
    // The Find, Copy and Select All actions' commands.
    void find_in_search_box();
    void copy_rows();
    void select_all_rows();
    void set_default_selections();
    // The close request: accepts it once unsaved edits are saved or discarded, else ignores it.
    void close_window(QCloseEvent* event);
    void tree_right_click(int y, QPoint screen_position);
    // Runs one command; an exception ends the command with a line on standard error.
    void run_command(const char* name, const std::function<void()>& command);
    // False when the table could not be made and the one shown stays.
    bool option_changed();
    // Builds the search helpers of the table just shown once the window is idle.
    void prepare_search_when_idle();
    void sync_option_controls();
    // Asks the unsaved-changes question when edits are unsaved; false means stop.
    bool settle_unsaved_changes(const QString& message);
    // The open command, with `choose_path` in the place of the open-file dialog.
    void open_tessary(const std::function<QString()>& choose_path);
    // Writes the list that `words` gives (called on the worker) to `path`; false when the
    // system refused the write.
    bool write_list(const std::string& path,
                    const std::function<std::shared_ptr<const WordList>()>& words);
    // Writes the working list to `path` and marks it saved; false when the write was refused.
    bool write_working_list(const std::string& path);
    // Runs `work` on a worker thread while the window waits (ui/long_work.h).
    void work_off_gui_thread(const WorkLabel& label,
                             const std::function<void(const WorkHooks&)>& work);
    std::optional<ReadOutcome> read_tessary(const std::string& path);
    // The word of the highest selected row (edit_commands.cpp).
    std::optional<std::string> selected_word() const;
    // The edit commands' share (edit_commands.cpp).
    std::vector<std::string> selected_words() const;
    void apply_edit(EditStep step);
    // After each display refresh, and before the window closes (inspect_commands.cpp).
    void notify_tools();
    void close_tools();
    void show_history_step(const EditStep* step, bool undone);

    // State.
    QWidget* win;
    MainWindowForm form_;    // the controls
    WindowActions actions_;  // the commands, which the controls, keys and menus trigger
    CommandGuard guard_;
    std::optional<std::string> tessary_path;
    // Edited in place by the edit commands, undo and redo; the history keeps their steps.
    std::shared_ptr<WordList> tessary;
    EditHistory edit_history;
    // The working list, built from the cache only when a save needs it: with an alteration
    // on, building it costs a copy of the whole list, which a refresh must not pay.
    std::shared_ptr<const WordList> temp_tessary;
    std::shared_ptr<const WordTable> word_counter;
    int match_case_var = 0;
    int match_word_var = 0;
    std::string filter = "all";
    int ignore_case_var = 0;
    int remove_duplicates_var = 0;
    int remove_non_alpha_var = 0;
    SortOrder sorting_order = SortOrder::None;
    SortColumn selected_col = SortColumn::None;
    bool unsaved_changes = false;

    WordTableCache cache_;
    std::vector<InspectTool*> tools_;       // made on first use, in the order of their buttons
    QTimer* search_preparation_ = nullptr;  // single shot, when the window is next idle
};

}  // namespace tessary
