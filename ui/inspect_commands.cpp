// The main window's share of the Inspect tools: opening them, telling them of each display
// refresh, selecting their words in the table and running their edits.
#include <QItemSelection>
#include <QItemSelectionModel>
#include <exception>
#include <iostream>
#include <string_view>
#include <unordered_set>

#include "ui/busy_cursor.h"
#include "ui/inspect_block.h"
#include "ui/inspect_tool.h"
#include "ui/tessary_analyzer.h"

namespace tessary {

void TessaryAnalyzer::open_tool(std::size_t kind) {
    run_command(inspect_tool_kinds()[kind].title, [this, kind] {
        InspectTool*& tool = tools_.at(kind);
        if (tool == nullptr) {
            InspectTool* (*make)(TessaryAnalyzer&) = inspect_tool_kinds()[kind].make;
            if (make == nullptr) return;
            tool = make(*this);
        }
        tool->show_beside_main();  // showing it lets it follow the table
    });
}

void TessaryAnalyzer::notify_tool(InspectTool& tool) {
    // A tool that cannot follow says so and stays as it was; the command that refreshed the
    // table goes on, for its edit is done.
    try {
        tool.table_refreshed();
    } catch (const std::exception& error) {
        std::cerr << tool.windowTitle().toStdString() << ": " << error.what() << '\n';
    }
}

void TessaryAnalyzer::notify_tools() {
    for (InspectTool* tool : tools_)
        if (tool != nullptr && tool->isVisible()) notify_tool(*tool);
}

void TessaryAnalyzer::close_tools() {
    for (InspectTool* tool : tools_)
        if (tool != nullptr) tool->close();
}

void TessaryAnalyzer::select_words(const std::vector<std::string>& words) {
    if (!word_counter) return;
    const std::unordered_set<std::string_view> wanted(words.begin(), words.end());
    QItemSelection selection;
    int first = -1;
    const auto rows = static_cast<int>(word_counter->row_count());
    for (int row = 0; row < rows && !wanted.empty(); ++row) {
        if (!wanted.contains(word_counter->word(static_cast<std::size_t>(row)))) continue;
        if (first < 0) first = row;
        // Runs of neighbouring rows make one range each.
        if (!selection.isEmpty() && selection.last().bottom() == row - 1) {
            const QItemSelectionRange last = selection.takeLast();
            selection.append(QItemSelectionRange(last.topLeft(), model->index(row, 2)));
        } else {
            selection.append(QItemSelectionRange(model->index(row, 0), model->index(row, 2)));
        }
    }
    QItemSelectionModel* selected = tree->selectionModel();
    selected->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (first >= 0) {
        selected->setCurrentIndex(model->index(first, 0), QItemSelectionModel::NoUpdate);
        tree->scrollTo(model->index(first, 0), QAbstractItemView::PositionAtTop);
    }
}

void TessaryAnalyzer::apply_tool_edit(const char* name,
                                      const std::function<EditStep(WordList&)>& edit) {
    run_command(name, [this, &edit] {
        if (!tessary) return;
        apply_edit(edit(*tessary));
    });
}

}  // namespace tessary
