// ReplaceWindow: the "Replace" tool. Replaces every match of a pattern in the words the table
// shows, previewed as the user types, and applies it to the list in one step.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "ui/tools/inspect_tool.h"

class QCheckBox;
class QComboBox;
class QHideEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tessary {

struct ReplacePreview;
class ReplacePreviewModel;
class ToolWork;
class WordPattern;
class WordTable;

// A common rule: its name in the choice and the two fields it fills.
struct CommonReplaceRule {
    const char* name;
    const char* find;
    const char* replace_with;
};

// The rules that the choice offers, in its order.
std::span<const CommonReplaceRule> common_replace_rules();

class ReplaceWindow : public InspectTool {
    Q_OBJECT

public:
    explicit ReplaceWindow(ToolHost& host);

    void table_refreshed() override;

    // Fills "Find" and "Replace with" from common_replace_rules()[rule] and previews it.
    void choose_rule(int rule);
    // "Replace All": asks first, then applies the preview to the list as one edit.
    void replace_all();

    // The question that needs a person; the real Yes/No box by default, tests replace it.
    std::function<bool(const QString&)> ask_yes_no;  // true means Yes

    ReplacePreviewModel* preview_model() const noexcept { return model_; }
    QLabel* summary_label() const noexcept { return summary_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    QWidget* build_fields();
    QTableView* build_preview_view();
    void show_preview(std::shared_ptr<const WordTable> table,
                      std::shared_ptr<const ReplacePreview> preview, const QString& error);
    void show_summary();
    void selection_changed();

    ReplacePreviewModel* model_ = nullptr;
    ToolWork* work_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_with_ = nullptr;
    QCheckBox* match_case_ = nullptr;
    QComboBox* rules_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* view_ = nullptr;
    QPushButton* replace_all_button_ = nullptr;
    QString error_;  // why the last preview could not be made; empty when it was
};

// "N words change (M occurrences); K become empty and are removed; J become a word the table
// already shows", each part in the singular where its number is 1.
QString replace_summary_text(const ReplacePreview& preview);

}  // namespace tessary
