// The edit commands as undoable steps, done in place on the stored list, and their history.
#include "engine/edits/edit_history.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/stored/word_matcher.h"

namespace tessary {
namespace {

// Fills the step's positions and old words with every entry equal to any of `words`, skipping
// entries that already equal `keep` (a replace by an equal word changes nothing there).
void find_entries(const WordList& list, const std::vector<std::string>& words,
                  std::optional<std::string_view> keep, EditStep& step) {
    const std::vector<std::string_view> wanted(words.begin(), words.end());
    std::vector<std::uint32_t> old_index_of_word(words.size(), WordMatcher::kNone);
    for_each_match(list, WordMatcher(wanted),
                   [&](std::size_t i, std::string_view entry, std::uint32_t w) {
                       if (keep && entry == *keep) return;
                       if (old_index_of_word[w] == WordMatcher::kNone) {
                           old_index_of_word[w] = static_cast<std::uint32_t>(step.old_words.size());
                           step.old_words.push_back(entry);
                       }
                       step.positions.push_back(i);
                       step.old_word_of.push_back(old_index_of_word[w]);
                   });
    // One word needs no index per position.
    if (step.old_words.size() <= 1) step.old_word_of = {};
}

std::vector<std::string_view> old_words_of(const EditStep& step) {
    std::vector<std::string_view> words;
    words.reserve(step.positions.size());
    for (std::size_t i = 0; i < step.positions.size(); ++i) words.push_back(step.old_word_at(i));
    return words;
}

void write_word_at(WordList& list, const std::vector<std::size_t>& positions,
                   std::string_view word) {
    list.replace(positions, std::vector<std::string_view>(positions.size(), word));
}

void take_back_last(WordList& list) {
    if (list.empty()) throw std::logic_error("undo of an append on an empty list");
    list.erase({list.size() - 1});
}

}  // namespace

EditStep append_entry(WordList& list, std::string_view word) {
    EditStep step;
    step.word = std::string(word);
    list.push_back(step.word);
    return step;
}

EditStep remove_entries(WordList& list, const std::vector<std::string>& words) {
    EditStep step;
    step.kind = EditStep::Kind::Remove;
    find_entries(list, words, std::nullopt, step);
    list.erase(step.positions);
    return step;
}

EditStep replace_entries(WordList& list, const std::vector<std::string>& words,
                         std::string_view new_word) {
    EditStep step;
    step.kind = EditStep::Kind::Replace;
    step.word = std::string(new_word);
    find_entries(list, words, step.word, step);
    write_word_at(list, step.positions, step.word);
    return step;
}

void undo_step(WordList& list, const EditStep& step) {
    switch (step.kind) {
        case EditStep::Kind::Append:
            take_back_last(list);
            return;
        case EditStep::Kind::Remove:
            list.insert(step.positions, old_words_of(step));
            return;
        case EditStep::Kind::Replace:
            list.replace(step.positions, old_words_of(step));
            return;
    }
}

void redo_step(WordList& list, const EditStep& step) {
    switch (step.kind) {
        case EditStep::Kind::Append:
            list.push_back(step.word);
            return;
        case EditStep::Kind::Remove:
            list.erase(step.positions);
            return;
        case EditStep::Kind::Replace:
            write_word_at(list, step.positions, step.word);
            return;
    }
}

void EditHistory::record(EditStep step) {
    steps_.resize(done_);
    // The saved point lay among the dropped steps: the list can no longer come back to it.
    if (saved_ && *saved_ > done_) saved_.reset();
    steps_.push_back(std::move(step));
    ++done_;
}

const EditStep* EditHistory::undo(WordList& list) {
    if (!can_undo()) return nullptr;
    const EditStep& step = steps_[done_ - 1];
    undo_step(list, step);
    --done_;
    return &step;
}

const EditStep* EditHistory::redo(WordList& list) {
    if (!can_redo()) return nullptr;
    const EditStep& step = steps_[done_];
    redo_step(list, step);
    ++done_;
    return &step;
}

void EditHistory::clear() {
    steps_.clear();
    done_ = 0;
    saved_ = 0;
}

}  // namespace tessary
