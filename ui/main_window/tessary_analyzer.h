// TessaryAnalyzer: the main window, its controls and every command behind them.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSize>
#include <QString>
#include <QTableView>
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
#include "ui/shared/word_table_model.h"
#include "ui/tools/tool_host.h"

#include "tessary_version.h"  // generated: tessary::version, from project(VERSION)

class QCloseEvent;
class QMouseEvent;
class QTimer;

namespace tessary {

inline constexpr char icon_path[] = "Resources/file_explorer.png";

enum class UnsavedAnswer { Yes, No, Cancel };
struct WorkLabel;
class InspectTool;

class TessaryAnalyzer : public QObject, public ToolHost {
    Q_OBJECT

public:
    // Builds the whole window on `win` (which it does not own) and becomes its child.
    explicit TessaryAnalyzer(QWidget* win);

    void center_window();
    void update_tessary_display();
    void display_tessary();
    void update_words_count();
    void sort_tree_view(std::string_view column);
    void search_box_changed();
    void enable_buttons();
    void set_default_selections();
    void browse_tessary_files();
    // Opens `path` as the browse command does once its dialog has answered with that path.
    void open_dropped_file(const QString& path);
    // True when the working list was written; false when the system refused the write.
    // Any other failure throws and ends the calling command.
    bool save_tessary_changes();
    void refresh_changes();
    // The close request: accepts it once unsaved edits are saved or discarded, else ignores it.
    void close_window(QCloseEvent* event);
    void insert_word();
    void remove_word();
    void edit_word();
    void tree_right_click(int y, QPoint screen_position);
    // Takes back the last edit, or applies the last one taken back again (edit_commands.cpp).
    void undo_edit() override;
    void redo_edit() override;

    // The Inspect tools' share (inspect_commands.cpp).
    // Opens the tool of inspect_tool_kinds()[kind], made on first use, or raises it.
    void open_tool(std::size_t kind);

    // The tools' host (inspect_commands.cpp).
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

    // The questions that need a person. They default to the real dialogs; tests replace them.
    YesNoQuestion ask_cleanup;                                 // clean-up after a read
    std::function<UnsavedAnswer(const QString&)> ask_unsaved;  // "Unsaved Changes"
    std::function<QString()> ask_open_path;                    // "Select a File"; empty = cancel
    // Title, initial text; a null answer when the prompt closed without a confirmed entry.
    std::function<QString(const QString&, const QString&)> ask_word;
    std::function<void(const QString&)> show_permission_error;  // the refused path

    // State.
    QWidget* win;
    static constexpr int win_width = 750;
    static constexpr int win_height = 800;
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
    QString unique_word_count_text;
    QString word_count_text;
    QPixmap img;

    // Controls.
    QPushButton* browse_button = nullptr;
    QLineEdit* browse_path = nullptr;
    QLineEdit* search_box = nullptr;
    QCheckBox* match_case_button = nullptr;
    QCheckBox* match_word_button = nullptr;
    QTableView* tree = nullptr;
    QScrollBar* vsb = nullptr;
    QPushButton* insert_button = nullptr;
    QPushButton* remove_button = nullptr;
    QPushButton* edit_button = nullptr;
    QLabel* unique_word_count_label = nullptr;
    QLabel* word_count_label = nullptr;
    QRadioButton* all_filter_button = nullptr;
    QRadioButton* alpha_filter_button = nullptr;
    QRadioButton* non_alpha_filter_button = nullptr;
    QCheckBox* ignore_case_button = nullptr;
    QCheckBox* remove_duplicates_button = nullptr;
    QCheckBox* remove_non_alpha_button = nullptr;
    QPushButton* save_changes_button = nullptr;
    QPushButton* refresh_button = nullptr;
    std::vector<QPushButton*> inspect_buttons;  // in the order of inspect_tool_kinds()
    WordTableModel* model = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_window();
    QWidget* build_left_panel();
    QWidget* build_browse_row();
    QWidget* build_search_row();
    QWidget* build_table();
    QWidget* build_button_row();
    QWidget* build_right_panel();
    QWidget* build_totals();
    QWidget* build_filter_box();
    QWidget* build_alter_box();
    QWidget* build_bottom_buttons();
    QWidget* build_inspect_box();
    void load_icon();
    void install_default_questions();
    void connect_controls();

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
    bool write_list(const WordList& words);
    // Writes the list that `words` gives (called on the worker) to the open file; false when
    // the system refused the write.
    bool write_list(const std::function<std::shared_ptr<const WordList>()>& words);
    // Runs `work` on a worker thread while the window waits (ui/long_work.h).
    void work_off_gui_thread(const WorkLabel& label,
                             const std::function<void(const WorkHooks&)>& work);
    std::optional<ReadOutcome> read_tessary(const std::string& path);
    // The word of the highest selected row (edit_commands.cpp).
    std::optional<std::string> selected_word() const;
    // The edit commands' share (edit_commands.cpp).
    void install_edit_keys();
    std::vector<std::string> selected_words() const;
    void apply_edit(EditStep step);
    // After each display refresh, and before the window closes (inspect_commands.cpp).
    void notify_tools();
    void close_tools();
    void show_history_step(const EditStep* step, bool undone);

    WordTableCache cache_;
    std::vector<InspectTool*> tools_;       // made on first use, in the order of their buttons
    QTimer* search_preparation_ = nullptr;  // single shot, when the window is next idle
    int command_depth_ = 0;
};

}  // namespace tessary
