// CompareListsWindow: the "Compare Lists" tool. Compares the stored list with a reference list
// read from another file and acts on what they share or what one of them lacks.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/inspect/list_comparison.h"
#include "ui/tools/inspect_tool.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessary {

class ComparePartModel;
class ToolWork;

class CompareListsWindow : public InspectTool {
    Q_OBJECT

public:
    enum Part { OnlyHere = 0, Both = 1, OnlyThere = 2, PartCount = 3 };

    explicit CompareListsWindow(ToolHost& host);

    void table_refreshed() override;

    // "Choose List", a dropped file, "Reload": reads the reference at `path`. A read that fails
    // says why and keeps the previous reference.
    void choose_reference();
    void load_reference(const QString& path);
    void reload_reference();
    // The three actions, each asked first; and "Save Part" of the part whose button is checked.
    void run_action(CompareAction action);
    void save_part();

    // The questions that need a person. They default to the real dialogs; tests replace them.
    std::function<QString()> ask_reference_path;           // the open's dialog; empty = cancel
    std::function<bool(const QString&)> ask_yes_no;        // true means Yes
    std::function<QString(const QString&)> ask_save_path;  // suggested name; empty = cancel
    std::function<void(const QString&)> show_message;      // an error of this window

    // What the window shows, for tests and the actions.
    const std::shared_ptr<const ListComparison>& comparison() const noexcept { return comparison_; }
    ComparePartModel* part_model(Part part) const { return models_[part]; }
    QTableView* part_view(Part part) const { return views_[part]; }
    QLabel* part_counts(Part part) const { return counts_[part]; }
    QLabel* status_label() const noexcept { return status_; }
    QCheckBox* match_case_button() const noexcept { return match_case_; }
    QLineEdit* reference_path_edit() const noexcept { return path_edit_; }
    QPushButton* action_button(CompareAction action) const;
    void select_part(Part part);

private:
    void build();
    QWidget* build_reference_row();
    QWidget* build_parts();
    QWidget* build_buttons();
    void install_default_questions();
    // Runs a command of this window: an exception ends it with a message and a line on
    // standard error, never in Qt's event loop.
    void run_guarded(const char* name, const std::function<void()>& command);
    void compare();
    // Hands the reference, as Match Case finds its words, to the other tools.
    void share_reference();
    void show_comparison(std::shared_ptr<const ListComparison> comparison);
    void show_counts();
    void update_buttons();
    void part_selection_changed(Part part);
    // Why a save of a part to `path` is refused, or nothing.
    std::optional<QString> refused_save_path(const std::string& path) const;

    std::shared_ptr<const CountedWords> reference_;
    std::string reference_path_;  // the reference's path in the file system's encoding
    std::shared_ptr<const ListComparison> comparison_;
    // The stored list's generation of the last comparison started; none before the first.
    std::optional<std::uint64_t> compared_generation_;
    ToolWork* work_ = nullptr;

    QPushButton* choose_button_ = nullptr;
    QLineEdit* path_edit_ = nullptr;
    QCheckBox* match_case_ = nullptr;
    QPushButton* reload_button_ = nullptr;
    QLabel* status_ = nullptr;
    QButtonGroup* part_buttons_ = nullptr;
    std::array<ComparePartModel*, PartCount> models_{};
    std::array<QTableView*, PartCount> views_{};
    std::array<QLabel*, PartCount> counts_{};
    QPushButton* remove_found_ = nullptr;
    QPushButton* keep_found_ = nullptr;
    QPushButton* add_missing_ = nullptr;
    QPushButton* save_part_ = nullptr;
};

}  // namespace tessary
