// Replace by pattern over the words a table shows: the preview of every word that changes,
// the refusal of results a list cannot hold, and the edit of the stored list as one step.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/inspect/word_pattern.h"
#include "engine/stored/word_list.h"

namespace tessary {

class WordTable;

// Why a result cannot be a word of the list.
enum class RefusedResult { Nul, Tab, CarriageReturn, LineFeed, TooLong };

// The first word, in the Word order, whose result the list cannot hold.
struct ReplaceRefusal {
    std::string word;
    RefusedResult reason = RefusedResult::Nul;
};

// ""WORD" would become a word holding a tab", and so on for each reason.
std::string refusal_message(const ReplaceRefusal& refusal);

// What a replace would do to the shown words: every row whose word the pattern is found in and
// whose result differs from it, in the Word order, with its result.
struct ReplacePreview {
    std::vector<std::uint32_t> rows;        // rows of the table it was made from
    WordList results;                       // results[i]: what the word of rows[i] becomes
    std::uint64_t changed_occurrences = 0;  // the table's counts of those rows
    std::size_t emptied_words = 0;          // rows whose result is empty: removed
    std::uint64_t emptied_occurrences = 0;
    // Rows whose result is a word the table shows that the replace leaves as it is: their
    // entries merge with that word's.
    std::size_t merging_words = 0;
    std::optional<ReplaceRefusal> refusal;  // set: the replace must not be applied

    std::size_t changed_words() const noexcept { return rows.size(); }
};

// Computes the preview of replacing every match of `pattern` by `replacement` (ICU's syntax) in
// each word of `table`, in parts at once on a large table. Gives up early, with an unfinished
// preview, once `stale` is set. Throws PatternTimedOut or PatternReplacementError as the
// matcher does, and NotEnoughMemory when the preview would not fit.
ReplacePreview preview_replace(const WordTable& table, const WordPattern& pattern,
                               std::string_view replacement,
                               const std::atomic<bool>* stale = nullptr);

// What preview_replace may need for a table of `rows` rows, at worst.
std::uint64_t replace_preview_memory_estimate(std::size_t rows) noexcept;

// What apply_replace needs on top of the list for `preview`, made from `table`.
std::uint64_t replace_apply_memory_estimate(const WordTable& table, const ReplacePreview& preview);

// Applies the preview, made from `table` over `list` as it is now, to `list`, as Edit and
// Remove would on each changed row: every entry equal to a shown word becomes its result, and
// every entry whose result is empty goes. All words change at once (a result is never replaced
// again), in one step: a remove followed by a replace (EditStep::then) when there are both.
// Throws std::logic_error for a refused preview, NotEnoughMemory when the edit would not fit.
EditStep apply_replace(WordList& list, const WordTable& table, const ReplacePreview& preview);

}  // namespace tessary
