// The edit commands of the main window: insert, remove and edit over the selected rows, and
// undo and redo of those edits.
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <limits>

#include "ui/main_window/tessary_analyzer.h"
#include "ui/shared/busy_cursor.h"

namespace tessary {

// Edits flow one way: the table's selection becomes a list of words, a list operation changes the
// open list and returns an EditStep, and apply_edit passes that step to the cache, the history and
// the display. Undo and redo get their step from the history instead and show it through
// show_history_step. The commands read the selection before the list changes, because row numbers
// only have meaning against the counter now shown. With no list open, they make no edit.
std::vector<std::string> TessaryAnalyzer::selected_words() const {
    std::vector<std::string> words;
    if (!word_counter) return words;
    const auto rows = static_cast<int>(word_counter->row_count());
    std::vector<int> selected;
    for (const QItemSelectionRange& range : form_.tree->selectionModel()->selection()) {
        // Clamped to the counter's rows: with 5 rows, a range from 3 to 9 gives rows 3 and 4.
        for (int row = std::max(range.top(), 0); row <= std::min(range.bottom(), rows - 1); ++row)
            selected.push_back(row);
    }
    // Rows are distinct words; ranges may overlap and come in any order.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    words.reserve(selected.size());
    for (int row : selected) words.emplace_back(word_counter->word(static_cast<std::size_t>(row)));
    return words;
}

std::optional<std::string> TessaryAnalyzer::selected_word() const {
    if (!word_counter) return std::nullopt;
    // The largest int stands for "no range seen", so an empty selection is told apart from row 0.
    int highest = std::numeric_limits<int>::max();
    for (const QItemSelectionRange& range : form_.tree->selectionModel()->selection())
        highest = std::min(highest, std::max(range.top(), 0));
    if (highest == std::numeric_limits<int>::max() ||
        static_cast<std::size_t>(highest) >= word_counter->row_count())
        return std::nullopt;
    return std::string(word_counter->word(static_cast<std::size_t>(highest)));
}

void TessaryAnalyzer::apply_edit(EditStep step) {
    BusyCursor busy;
    // The cache reads the step before the history takes it: the move on the next line may leave
    // the step empty.
    cache_.stored_edited(step, false);
    if (step.changes_list()) edit_history.record(std::move(step));
    update_tessary_display();
    unsaved_changes = true;
}

void TessaryAnalyzer::insert_word() {
    run_command("Insert", [this] {
        if (!tessary) return;
        const QString word = ask_word("Insert a new word", QString());
        if (word.isEmpty()) return;
        apply_edit(append_entry(*tessary, word.toStdString()));
    });
}

void TessaryAnalyzer::remove_word() {
    run_command("Remove", [this] {
        const std::vector<std::string> words = selected_words();
        if (words.empty() || !tessary) return;
        apply_edit(remove_entries(*tessary, words));
    });
}

void TessaryAnalyzer::edit_word() {
    run_command("Edit", [this] {
        const std::optional<std::string> highest = selected_word();
        if (!highest || !tessary) return;
        const std::vector<std::string> words = selected_words();
        // The prompt starts with the topmost selected word only, but the answer replaces the whole
        // selection: with "ant" and "bee" selected, it offers "ant", and answering "cat" passes
        // both words on to be replaced by "cat".
        const QString answer = ask_word("Edit a current word", QString::fromStdString(*highest));
        // A prompt closed or confirmed empty changes nothing, yet counts as an edit.
        const std::vector<std::string> replaced =
            answer.isEmpty() ? std::vector<std::string>{} : words;
        apply_edit(replace_entries(*tessary, replaced, answer.toStdString()));
    });
}

void TessaryAnalyzer::show_history_step(const EditStep* step, bool undone) {
    if (step == nullptr) return;  // nothing to undo or redo
    cache_.stored_edited(*step, undone);
    update_tessary_display();
    // Taken from the history rather than set to true as in apply_edit, so a step back or forward
    // can also clear the flag.
    unsaved_changes = edit_history.unsaved();
}

void TessaryAnalyzer::undo_edit() {
    run_command("Undo", [this] {
        if (!tessary) return;
        BusyCursor busy;
        show_history_step(edit_history.undo(*tessary), true);
    });
}

void TessaryAnalyzer::redo_edit() {
    run_command("Redo", [this] {
        if (!tessary) return;
        BusyCursor busy;
        show_history_step(edit_history.redo(*tessary), false);
    });
}

}  // namespace tessary
