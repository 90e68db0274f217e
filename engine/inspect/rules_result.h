// What the rules' result gives: for "Save Result" the words the rules left, in the Word order,
// one per record or as dice-roll lines; for "Remove" the words they took.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/edits/edit_history.h"
#include "engine/file/word_list_file.h"
#include "engine/inspect/list_rules.h"
#include "engine/stored/word_list.h"

namespace tessary {

class WordTable;

// A save of the result refused before anything was written; what() is the message to show.
class ResultRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr unsigned kMinDiceSides = 2;
inline constexpr unsigned kMaxDiceSides = 9;

// The rows that remain, in the Word order ascending (ties by first occurrence). When
// `rows_in_word_order`, the table's rows stand in that order already.
WordList remaining_words(const WordTable& table, const RulesResult& result, unsigned threads,
                         bool rows_in_word_order);

// The words the rules took, in row order.
WordList taken_words(const WordTable& table, const RulesResult& result);

// "Remove": every occurrence of the words the rules took out of `list`, as one step, exactly
// as a remove of those rows.
EditStep remove_taken_words(WordList& list, const WordTable& table, const RulesResult& result);

// Why `words` words cannot be given dice rolls of `sides`-sided dice (they must be sides^k for
// some k >= 1), with the nearest powers: "The list has 7,780 words; dice rolls need 7,776 (6^5)
// or 46,656 (6^6)." Nothing when they can.
std::optional<std::string> dice_refusal(std::size_t words, unsigned sides);

// One "ROLL<TAB>WORD" line per word: ROLL is the word's place, from 0, in base `sides` with each
// digit plus one, as many digits as sides^k = the number of words needs. The words' number
// must pass dice_refusal.
WordList dice_lines(const WordList& words, unsigned sides);

// Writes `words` to `path` by the atomic writer of Save Changes: one word per record, or with
// `dice_sides` the dice lines, CR LF after each. Throws ResultRefused, writing nothing, for no
// words or a number of words that the dice cannot roll; WriteError as write_tessary does.
SaveOutcome save_rules_result(const std::string& path, const WordList& words,
                              std::optional<unsigned> dice_sides, const WorkHooks& hooks = {});

// "1,234,567".
std::string with_thousands(std::uint64_t number);

}  // namespace tessary
