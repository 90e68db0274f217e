// RulesWindow: the "Rules" tool. The user ticks the rules a list must meet and sees, as they
// type, what each rule takes and what remains; the words taken can be selected in the table or
// removed in one step, and what remains saved to a new file, with dice rolls if wanted.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/inspect/list_rules.h"
#include "ui/tools/inspect_tool.h"

class QCheckBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tessary {

class ToolWork;
class WordTable;

class RulesWindow : public InspectTool {
    Q_OBJECT

public:
    explicit RulesWindow(ToolHost& host);

    void table_refreshed() override;

    // The rules as the window's controls set them.
    RuleSettings settings() const;

    // The buttons' commands.
    void select_removed();
    void remove_taken();
    void save_result();

    // The questions that need a person. They default to the real dialogs; tests replace them.
    std::function<bool(const QString&)> ask_yes_no;        // true means Yes
    std::function<QString(const QString&)> ask_save_path;  // suggested name; empty = cancel
    std::function<void(const QString&)> show_message;      // an error of this window

    // What the window shows, for tests.
    const std::shared_ptr<const RulesResult>& result() const noexcept { return result_; }
    QCheckBox* rule_box(RuleKind kind) const { return boxes_[index(kind)]; }
    QLabel* rule_counts(RuleKind kind) const { return counts_[index(kind)]; }
    QLineEdit* field(RuleField field) const { return fields_[static_cast<std::size_t>(field)]; }
    QLabel* field_error(RuleField field) const {
        return field_errors_[static_cast<std::size_t>(field)];
    }
    QCheckBox* match_case_box(RuleKind kind) const {
        return kind == RuleKind::Keep ? keep_case_ : drop_case_;
    }
    QLabel* remain_label() const noexcept { return remain_; }
    QLabel* figures_label() const noexcept { return figures_; }
    QLabel* status_label() const noexcept { return status_; }
    QCheckBox* dice_box() const noexcept { return dice_; }
    QSpinBox* dice_sides() const noexcept { return sides_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    static std::size_t index(RuleKind kind) { return static_cast<std::size_t>(kind); }
    void build();
    QWidget* build_rules();
    QWidget* build_result();
    QWidget* build_buttons();
    QLineEdit* add_field(RuleField field, int width, const char* name);
    void install_default_questions();
    // Runs a command of this window: an exception ends it with a message and a line on
    // standard error, never in Qt's event loop.
    void run_guarded(const char* name, const std::function<void()>& command);
    void evaluate();
    void show_result(std::shared_ptr<const WordTable> table,
                     std::shared_ptr<const RulesResult> result);
    void show_failure(const QString& message);
    void show_counts();
    void update_buttons();
    // Why "Save Result" of the words that remain cannot go on, or nothing.
    std::optional<QString> refused_result() const;

    std::shared_ptr<const WordTable> table_;  // the table of result_
    std::shared_ptr<const RulesResult> result_;
    ToolWork* work_ = nullptr;

    std::array<QCheckBox*, kRuleKinds> boxes_{};
    std::array<QLabel*, kRuleKinds> counts_{};
    std::array<QLineEdit*, kRuleFields> fields_{};
    std::array<QLabel*, kRuleFields> field_errors_{};
    QCheckBox* keep_case_ = nullptr;
    QCheckBox* drop_case_ = nullptr;
    QLabel* remain_ = nullptr;
    QLabel* figures_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* select_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QCheckBox* dice_ = nullptr;
    QSpinBox* sides_ = nullptr;
};

}  // namespace tessary
