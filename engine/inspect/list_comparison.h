// Comparing the stored list with a second list, the reference: the words that only one of them
// has and those they share, and the edits that act on that.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/counting/word_counting.h"
#include "engine/edits/edit_history.h"
#include "engine/file/word_list_file.h"

namespace tessary {

// Reads the reference at `path` as an open reads a list (same reader, codeset and clean-up),
// but with the clean-up done in memory only: no question is asked and the file is never
// written. Keeps only the distinct words in first-occurrence order with their counts, in
// buffers of exactly their size. Throws ReadError and ReadCancelled as the reader does, and
// ReadError (Other, "not enough memory") when counting the words read would not fit.
CountedWords read_reference(const std::string& path, const WorkHooks& hooks = {});
CountedWords read_reference(const std::string& path, std::string_view codeset,
                            const WorkHooks& hooks);

// The distinct words of one part of a comparison, in their list's first-occurrence order,
// with their counts in that list.
struct ComparedPart {
    CountedWords words;
    std::uint64_t occurrences = 0;
    std::size_t distinct() const noexcept { return words.words.size(); }
};

// The three parts. "In Both" keeps this list's words; the reference's side of it is counted
// only, for with Match Case off several spellings of each side can meet.
struct ListComparison {
    ComparedPart only_here;
    ComparedPart both;  // this list's words found in the reference
    std::size_t both_there_distinct = 0;
    std::uint64_t both_there_occurrences = 0;
    ComparedPart only_there;
};

// Compares the distinct words of this list (`here`) with those of the reference (`there`).
// With `match_case` words are found byte for byte, else after full Unicode lower-casing as
// Ignore Case does. Gives up early, with an empty result, once `stop` is set. Throws
// NotEnoughMemory, before it starts, when comparison_memory_estimate (memory_budget.h) does
// not fit.
ListComparison compare_lists(const CountedWords& here, const CountedWords& there, bool match_case,
                             const std::atomic<bool>* stop = nullptr);

// The words of a reference, to ask whether it has a word as compare_lists finds words: byte for
// byte with `match_case`, else after full lower-casing. Keeps its own copy of what it looks up.
class ReferenceWords {
public:
    ReferenceWords(const WordList& reference, bool match_case);
    ~ReferenceWords();
    ReferenceWords(const ReferenceWords&) = delete;
    ReferenceWords& operator=(const ReferenceWords&) = delete;

    bool match_case() const noexcept;
    // `scratch` holds the lower-cased word without Match Case; any string will do.
    bool has(std::string_view word, std::string& scratch) const;

private:
    struct Lookup;
    std::unique_ptr<Lookup> lookup_;
};

enum class CompareAction { RemoveFound, KeepFound, AddMissing };

// "remove-found", "keep-found", "add-missing".
std::string_view compare_action_name(CompareAction action);

// What an action would remove (RemoveFound, KeepFound) or add (AddMissing): its part.
const ComparedPart& action_part(const ListComparison& comparison, CompareAction action);

// What `action` on a stored list of `list_words` words needs (memory_budget.h).
std::uint64_t compare_action_memory_estimate(std::size_t list_words,
                                             const ListComparison& comparison,
                                             CompareAction action) noexcept;

// Applies `action` to `list`, whose distinct words `comparison` compared, as one edit:
// RemoveFound removes every occurrence of the words found in the reference, KeepFound those
// of the words not found, AddMissing appends once each the reference's words not found here,
// in the reference's order and spelling. Throws NotEnoughMemory, with `list` untouched, when
// its memory estimate does not fit.
EditStep apply_compare_action(WordList& list, const ListComparison& comparison,
                              CompareAction action);

// What remove_entries(list, words) does and gives, for `words` that are distinct, in a
// lookup that stays fast when they are a million.
EditStep remove_distinct_words(WordList& list, const WordList& words);

}  // namespace tessary
