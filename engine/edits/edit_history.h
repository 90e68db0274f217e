// The edits of the stored list as steps that can be taken back and applied again, and the
// history of those steps with the point last read or saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stored/word_list.h"

namespace tessary {

// What one edit command changed in the stored list, and no more: the positions and words that
// it took out or rewrote, or the words that it appended. Never a copy of the list.
struct EditStep {
    enum class Kind { Append, Remove, Replace };
    Kind kind = Kind::Append;
    // Append: the words appended, in order. Replace: the words written, each once:
    // positions[i] now holds new_words[new_word_of[i]], or new_words[0] when new_word_of is
    // empty.
    WordList new_words;
    std::vector<std::uint32_t> new_word_of;
    // Remove, Replace: the positions taken out or rewritten, ascending, as positions of the
    // list before the command (a replace keeps every position).
    std::vector<std::size_t> positions;
    // The words that stood at those positions, each once: positions[i] held
    // old_words[old_word_of[i]], or old_words[0] when old_word_of is empty.
    WordList old_words;
    std::vector<std::uint32_t> old_word_of;

    // Steps that the same command did right after this one, in order. They are one step of
    // the history: undo takes them back (the last first) before this one, redo does them again
    // after it.
    std::vector<EditStep> then;

    // False for a remove or replace that found nothing to change, and an append of no word,
    // when no step after it changes anything either.
    bool changes_list() const noexcept {
        for (const EditStep& next : then)
            if (next.changes_list()) return true;
        return changes_list_itself();
    }
    // The same, for this step alone.
    bool changes_list_itself() const noexcept {
        return kind == Kind::Append ? !new_words.empty() : !positions.empty();
    }
    std::string_view old_word_at(std::size_t i) const noexcept {
        return old_words[old_word_of.empty() ? 0 : old_word_of[i]];
    }
    std::string_view new_word_at(std::size_t i) const noexcept {
        return new_words[new_word_of.empty() ? 0 : new_word_of[i]];
    }
};

// One replacement of a replace command: every entry equal to any of `words` becomes
// `new_word`.
struct Replacement {
    std::vector<std::string> words;
    std::string new_word;
};

// The edit commands, done in place; each gives back its step.
EditStep append_entry(WordList& list, std::string_view word);
// Appends `words` in order, one entry each.
EditStep append_entries(WordList& list, const std::vector<std::string>& words);
// Removes every entry equal to any of `words`, keeping the rest in order.
EditStep remove_entries(WordList& list, const std::vector<std::string>& words);
// Writes `new_word` in place of every entry equal to any of `words`.
EditStep replace_entries(WordList& list, const std::vector<std::string>& words,
                         std::string_view new_word);
// All replacements at once, in one pass: each entry is matched against the list as it was, so
// a word that is one replacement's new word and another's old word ends as the latter's new
// word. A word named by several replacements follows the first of them.
EditStep replace_entries(WordList& list, const std::vector<Replacement>& replacements);

// Gives back the list exactly as it was before `step`, order included; `list` must be as the
// step left it.
void undo_step(WordList& list, const EditStep& step);
// Applies `step` again to the list as it was before it.
void redo_step(WordList& list, const EditStep& step);

// The steps done and undone, with the point where the list was last read or saved.
class EditHistory {
public:
    // Records a step that was just done; drops the steps that could have been redone.
    void record(EditStep step);
    // Takes back the last step done and gives it, or null when there is none.
    const EditStep* undo(WordList& list);
    // Applies the next undone step again and gives it, or null when there is none.
    const EditStep* redo(WordList& list);

    bool can_undo() const noexcept { return done_ > 0; }
    bool can_redo() const noexcept { return done_ < steps_.size(); }
    // Whether the list differs from the point last read or saved.
    bool unsaved() const noexcept { return saved_ != done_; }
    // The list now is what the file holds.
    void mark_saved() noexcept { saved_ = done_; }
    // A new, empty history for a list just read.
    void clear();

private:
    std::vector<EditStep> steps_;
    std::size_t done_ = 0;                  // steps_[0, done_) are applied
    std::optional<std::size_t> saved_ = 0;  // none once the saved point was dropped
};

}  // namespace tessary
