// The main window's share of the Inspect tools: opening them, telling them of each display
// refresh, and the tools' host: the table shown, selecting words in it and running their edits.
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTableView>
#include <string_view>
#include <unordered_set>

#include "ui/main_window/tessary_analyzer.h"
#include "ui/shared/busy_cursor.h"
#include "ui/shared/word_table_model.h"
#include "ui/tools/inspect_tool.h"
#include "ui/tools/tool_kinds.h"

namespace tessary {

// Keeps one slot per kind of tool in tools_: the first opening fills it, and later ones show the
// same window again. Display refreshes and closing go through the same slots and pass over the
// empty ones. In the other direction, a tool reaches the table through its host, either to select
// words or to run an edit, which then takes the same path as the window's own edits.
void TessaryAnalyzer::open_tool(std::size_t kind) {
    run_command(inspect_tool_kinds()[kind].title, [this, kind] {
        // A reference to the slot, so the assignment below stores the new tool for the next
        // opening.
        InspectTool*& tool = tools_.at(kind);
        if (tool == nullptr) {
            InspectTool* (*make)(ToolHost&) = inspect_tool_kinds()[kind].make;
            // A kind without a maker leaves its slot empty, and the command ends without a window.
            if (make == nullptr) return;
            tool = make(*this);
        }
        tool->show_beside_main();  // showing it lets it follow the table
    });
}

AlterOptions TessaryAnalyzer::alter_options() const {
    return AlterOptions{.ignore_case = ignore_case_var != 0,
                        .remove_non_alpha = remove_non_alpha_var != 0,
                        .remove_duplicates = remove_duplicates_var != 0};
}

void TessaryAnalyzer::notify_tools() {
    // Hidden tools are skipped, which saves their work on a refresh nobody would see.
    for (InspectTool* tool : tools_)
        if (tool != nullptr && tool->isVisible()) tool->follow_table();
}

void TessaryAnalyzer::close_tools() {
    for (InspectTool* tool : tools_)
        if (tool != nullptr) tool->close();
}

void TessaryAnalyzer::select_words(const std::vector<std::string>& words) {
    if (!word_counter) return;
    // The set holds views into `words`, which must stay unchanged while it is in use; looking up a
    // row's word then needs no copy.
    const std::unordered_set<std::string_view> wanted(words.begin(), words.end());
    QItemSelection selection;
    int first = -1;
    const auto rows = static_cast<int>(word_counter->row_count());
    for (int row = 0; row < rows && !wanted.empty(); ++row) {
        if (!wanted.contains(word_counter->word(static_cast<std::size_t>(row)))) continue;
        if (first < 0) first = row;
        // Runs of neighbouring rows make one range each.
        if (!selection.isEmpty() && selection.last().bottom() == row - 1) {
            // Matches in rows 4, 5, 6 and 9 give two ranges, 4 to 6 and 9 to 9: row 5 finds a
            // range ending at 4 and extends it, while row 9 finds one ending at 6 and starts anew.
            const QItemSelectionRange last = selection.takeLast();
            selection.append(QItemSelectionRange(last.topLeft(), form_.model->index(row, 2)));
        } else {
            selection.append(
                QItemSelectionRange(form_.model->index(row, 0), form_.model->index(row, 2)));
        }
    }
    QItemSelectionModel* selected = form_.tree->selectionModel();
    // With no match the selection is empty, so this clears the old one and the view stays where it
    // is.
    selected->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (first >= 0) {
        // NoUpdate moves the current row without touching the selection just made.
        selected->setCurrentIndex(form_.model->index(first, 0), QItemSelectionModel::NoUpdate);
        form_.tree->scrollTo(form_.model->index(first, 0), QAbstractItemView::PositionAtTop);
    }
}

void TessaryAnalyzer::apply_tool_edit(const char* name,
                                      const std::function<EditStep(WordList&)>& edit) {
    // `edit` is captured by reference, so the command has to run before this call returns.
    run_command(name, [this, &edit] {
        if (!tessary) return;
        apply_edit(edit(*tessary));
    });
}

}  // namespace tessary
