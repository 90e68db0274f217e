// Save Result: the remaining words in the Word order, the dice lines and the checks before a save.
#include "engine/inspect/rules_result.h"

#include "engine/inspect/list_comparison.h"
#include "engine/inspect/rule_orders.h"
#include "engine/table/word_table_cache.h"

namespace tessary {
namespace {

// sides^k, or nothing once it passes `limit`.
std::optional<std::uint64_t> power_up_to(unsigned sides, unsigned k, std::uint64_t limit) {
    std::uint64_t power = 1;
    for (unsigned i = 0; i < k; ++i) {
        // Dividing the limit first keeps the product from overflowing. With limit 7,776 and six
        // sides, 1,296 may still be multiplied, but 7,776 is above 1,296 and ends in nothing.
        if (power > limit / sides) return std::nullopt;
        power *= sides;
    }
    return power;
}

std::string power_text(std::uint64_t power, unsigned sides, unsigned k) {
    return with_thousands(power) + " (" + std::to_string(sides) + "^" + std::to_string(k) + ")";
}

}  // namespace

std::string with_thousands(std::uint64_t number) {
    std::string digits = std::to_string(number);
    // Works from the right so that an insertion does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. Three digits or fewer stay as they are.
    for (std::size_t at = digits.size(); at > 3;) {
        at -= 3;
        digits.insert(at, ",");
    }
    return digits;
}

WordList remaining_words(const WordTable& table, const RulesResult& result, unsigned threads,
                         bool rows_in_word_order) {
    WordList words;
    const auto take = [&](std::size_t row) {
        // Zero in `taken_by` marks a row that no rule took.
        if (result.taken_by[row] == 0) words.push_back(table.word(row));
    };
    if (rows_in_word_order) {
        for (std::size_t row = 0; row < table.row_count(); ++row) take(row);
    } else {
        for (const std::uint32_t row : tessary::rows_in_word_order(table, threads)) take(row);
    }
    return words;
}

WordList taken_words(const WordTable& table, const RulesResult& result) {
    WordList words;
    words.reserve(result.taken_words(), 0);
    for (std::size_t row = 0; row < table.row_count(); ++row) {
        if (result.taken_by[row] != 0) words.push_back(table.word(row));
    }
    return words;
}

EditStep remove_taken_words(WordList& list, const WordTable& table, const RulesResult& result) {
    return remove_distinct_words(list, taken_words(table, result));
}

std::optional<std::string> dice_refusal(std::size_t words, unsigned sides) {
    std::uint64_t below = 0;
    unsigned below_k = 0;
    unsigned k = 1;
    // Needs at least two sides, or the power would stay at 1 and never pass the number of words.
    // For 7,780 words and six sides, k = 5 leaves 7,776 as the power below, and k = 6 ends the
    // loop.
    for (;; ++k) {
        const std::optional<std::uint64_t> power = power_up_to(sides, k, words);
        if (!power) break;
        if (*power == words) return std::nullopt;
        below = *power;
        below_k = k;
    }
    std::string message = "The list has " + with_thousands(words) +
                          (words == 1 ? " word" : " words") + "; dice rolls need ";
    if (below_k > 0) message += power_text(below, sides, below_k) + " or ";
    // The next power is sides times the last one that fit (or sides itself).
    const std::uint64_t above = below_k > 0 ? below * sides : sides;
    return message + power_text(above, sides, below_k > 0 ? below_k + 1 : 1) + ".";
}

WordList dice_lines(const WordList& words, unsigned sides) {
    unsigned digits = 0;
    // Finds the fewest digits whose power reaches the number of words: 7,776 words with six sides
    // take five.
    for (std::uint64_t power = 1; power < words.size(); power *= sides) ++digits;
    WordList lines;
    lines.reserve(words.size(), words.byte_size() + words.size() * (digits + 1));
    std::string line;
    for (std::size_t place = 0; place < words.size(); ++place) {
        // The line starts as all tabs; the digits overwrite every one but the last, which stays as
        // the separator.
        line.assign(digits + 1, '\t');
        std::size_t rest = place;
        // Fills from the last digit back: with six sides and two digits, place 8 leaves remainder
        // 2, written as 3, then 1, written as 2, giving 23. Nine sides at most keep each digit a
        // single character.
        for (unsigned d = digits; d-- > 0; rest /= sides)
            line[d] = static_cast<char>('1' + rest % sides);
        line.append(words[place]);
        lines.push_back(line);
    }
    return lines;
}

SaveOutcome save_rules_result(const std::string& path, const WordList& words,
                              std::optional<unsigned> dice_sides, const WorkHooks& hooks) {
    // Each refusal is thrown before either writer is called, so a refused save leaves the path
    // untouched. The range of sides is checked before dice_refusal, which divides by it and loops
    // on its powers.
    if (words.empty()) throw ResultRefused("The result has no words to save.");
    if (!dice_sides) return write_tessary(path, words, hooks);
    if (*dice_sides < kMinDiceSides || *dice_sides > kMaxDiceSides)
        throw ResultRefused("Dice have from 2 to 9 sides.");
    if (const std::optional<std::string> refusal = dice_refusal(words.size(), *dice_sides))
        throw ResultRefused(*refusal);
    return write_lines(path, dice_lines(words, *dice_sides), "\r\n", hooks);
}

}  // namespace tessary
