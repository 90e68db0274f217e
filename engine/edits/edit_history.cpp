// The edit commands as undoable steps, done in place on the stored list, and their history.
#include "engine/edits/edit_history.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/stored/word_matcher.h"

namespace tessary {
namespace {

// The words a command looks for and, for a replace, the index in the step's new words of the
// word that each one becomes.
struct Wanted {
    std::vector<std::string_view> words;
    std::vector<std::uint32_t> new_word_of;  // empty for a remove
};

// Fills the step's positions and old words (and, for a replace, which new word each position
// takes) with every entry equal to any wanted word, skipping entries that already equal the
// word they would become: such a replace changes nothing there.
void find_entries(const WordList& list, const Wanted& wanted, EditStep& step) {
    std::vector<std::uint32_t> old_index_of_word(wanted.words.size(), WordMatcher::kNone);
    const bool replace = !wanted.new_word_of.empty();
    for_each_match(list, WordMatcher(wanted.words),
                   [&](std::size_t i, std::string_view entry, std::uint32_t w) {
                       if (replace && entry == step.new_words[wanted.new_word_of[w]]) return;
                       if (old_index_of_word[w] == WordMatcher::kNone) {
                           old_index_of_word[w] = static_cast<std::uint32_t>(step.old_words.size());
                           step.old_words.push_back(entry);
                       }
                       step.positions.push_back(i);
                       step.old_word_of.push_back(old_index_of_word[w]);
                       if (replace) step.new_word_of.push_back(wanted.new_word_of[w]);
                   });
    // One word needs no index per position.
    if (step.old_words.size() <= 1) step.old_word_of = {};
    if (step.new_words.size() <= 1) step.new_word_of = {};
}

std::vector<std::string_view> old_words_of(const EditStep& step) {
    std::vector<std::string_view> words;
    words.reserve(step.positions.size());
    for (std::size_t i = 0; i < step.positions.size(); ++i) words.push_back(step.old_word_at(i));
    return words;
}

std::vector<std::string_view> new_words_of(const EditStep& step) {
    std::vector<std::string_view> words;
    words.reserve(step.positions.size());
    for (std::size_t i = 0; i < step.positions.size(); ++i) words.push_back(step.new_word_at(i));
    return words;
}

void append_all(WordList& list, const WordList& words) {
    list.reserve(list.size() + words.size(), list.byte_size() + words.byte_size());
    for (std::string_view word : words) list.push_back(word);
}

void take_back_last(WordList& list, std::size_t count) {
    if (list.size() < count) throw std::logic_error("undo of an append longer than the list");
    std::vector<std::size_t> last(count);
    for (std::size_t i = 0; i < count; ++i) last[i] = list.size() - count + i;
    list.erase(last);
}

}  // namespace

EditStep append_entry(WordList& list, std::string_view word) {
    EditStep step;
    step.new_words.push_back(word);
    list.push_back(word);
    return step;
}

EditStep append_entries(WordList& list, const std::vector<std::string>& words) {
    EditStep step;
    for (const std::string& word : words) step.new_words.push_back(word);
    append_all(list, step.new_words);
    return step;
}

EditStep remove_entries(WordList& list, const std::vector<std::string>& words) {
    EditStep step;
    step.kind = EditStep::Kind::Remove;
    find_entries(list, Wanted{.words = {words.begin(), words.end()}, .new_word_of = {}}, step);
    list.erase(step.positions);
    return step;
}

EditStep replace_entries(WordList& list, const std::vector<std::string>& words,
                         std::string_view new_word) {
    return replace_entries(list, {Replacement{.words = words, .new_word = std::string(new_word)}});
}

EditStep replace_entries(WordList& list, const std::vector<Replacement>& replacements) {
    EditStep step;
    step.kind = EditStep::Kind::Replace;
    Wanted wanted;
    for (const Replacement& replacement : replacements) {
        const auto new_index = static_cast<std::uint32_t>(step.new_words.size());
        step.new_words.push_back(replacement.new_word);
        for (const std::string& word : replacement.words) {
            wanted.words.push_back(word);
            wanted.new_word_of.push_back(new_index);
        }
    }
    if (!wanted.words.empty()) find_entries(list, wanted, step);
    list.replace(step.positions, new_words_of(step));
    return step;
}

void undo_step(WordList& list, const EditStep& step) {
    for (auto next = step.then.rbegin(); next != step.then.rend(); ++next) undo_step(list, *next);
    switch (step.kind) {
        case EditStep::Kind::Append:
            take_back_last(list, step.new_words.size());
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
            append_all(list, step.new_words);
            break;
        case EditStep::Kind::Remove:
            list.erase(step.positions);
            break;
        case EditStep::Kind::Replace:
            list.replace(step.positions, new_words_of(step));
            break;
    }
    for (const EditStep& next : step.then) redo_step(list, next);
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
