// ToolHost: what an Inspect tool may ask of the window that hosts it. The main window implements
// it; a tool holds nothing else of the main window, so a tool can be read, built and tested
// without the main window's controls or fields.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/file/word_list_file.h"
#include "engine/rules/table_types.h"

class QWidget;

namespace tessary {

class WordList;
class WordTable;
class WordTableCache;
struct WorkLabel;

class ToolHost {
public:
    // The table shown now (rows in display order, totals); empty before a list is open.
    virtual std::shared_ptr<const WordTable> shown_table() const = 0;
    // The cache behind the table: the stored list's counted words and their generation.
    virtual const WordTableCache& table_cache() const = 0;
    // The alteration switches as the table shows them.
    virtual AlterOptions alter_options() const = 0;
    // The path of the open list, if any.
    virtual std::optional<std::string> list_path() const = 0;
    // The window that tools are placed beside and close with.
    virtual QWidget* host_window() const = 0;

    // The open-file question of the main window ("Select a File"); empty when cancelled.
    virtual QString ask_open_file() = 0;
    // Selects the rows of these words in the table (words not shown are skipped) and scrolls
    // to the first of them.
    virtual void select_words(const std::vector<std::string>& words) = 0;
    // An edit of the stored list made by a tool, run as the edit commands run theirs: one undo
    // step, the unsaved flag, the display refresh. `edit` edits the list in place.
    virtual void apply_tool_edit(const char* name,
                                 const std::function<EditStep(WordList&)>& edit) = 0;
    // A tool's own read or write of a file, off the GUI thread as the open's read and the save
    // run theirs, with the same progress (and Cancel, when `label` offers it).
    virtual void run_tool_work(const WorkLabel& label,
                               const std::function<void(const WorkHooks&)>& work) = 0;
    // The main list's undo and redo, as the main window's keys run them.
    virtual void undo_edit() = 0;
    virtual void redo_edit() = 0;

protected:
    ToolHost() = default;
    ~ToolHost() = default;
    ToolHost(const ToolHost&) = default;
    ToolHost& operator=(const ToolHost&) = default;
};

}  // namespace tessary
