// The rules written plainly, straight from their definitions, for the tests and the fuzz
// target: every pair for the prefix, suffix, slip and unique-prefix rules, the priority order by
// cmp_items_words, ICU's C++ regular expressions for the patterns.
#pragma once

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/inspect/list_rules.h"
#include "engine/rules/word_table.h"
#include "engine/table/word_table_cache.h"

namespace tessary::plain {

// Gives one element per code point, so lengths and prefixes taken from it count characters beyond
// the BMP once, though UTF-16 stores them as two units.
inline std::u32string code_points(std::string_view word) {
    std::u32string points;
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    // moveIndex32 steps over a whole surrogate pair; a plain ++i would read the second half of a
    // pair as a code point of its own.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        points.push_back(static_cast<char32_t>(text.char32At(i)));
    return points;
}

// Restricted Damerau-Levenshtein distance, the textbook table.
inline std::size_t plain_distance(const std::u32string& a, const std::u32string& b) {
    // d[i][j] is the distance between the first i points of a and the first j of b, so the answer
    // stands in the last corner. The extra row and column stand for the empty prefix.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of two neighbours costs one step: for "ab" and "ba", d[2][2] drops from 2 to
            // d[0][0] + 1 = 1. Swapped points are not edited again, so "ca" to "abc" stays at 3.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// Compiles the pattern anew on each call, so no matcher state passes from one word to the next. It
// looks for a match anywhere in the word, not for one that covers it.
inline bool plain_found(const std::string& pattern, bool match_case, std::string_view word) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(pattern), match_case ? 0 : UREGEX_CASE_INSENSITIVE, status));
    if (U_FAILURE(status)) throw std::invalid_argument("the reference cannot compile " + pattern);
    // The text needs a name and must outlive the matcher, because an ICU matcher refers to its
    // input string and does not copy it.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    const std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(text, status));
    return matcher->find();
}

// The row field is the index in the table and stays with the entry when the priority copy is
// sorted, so results can be written back by table row.
struct PlainRow {
    std::size_t row;
    std::string word;
    std::u32string points;
    std::uint64_t count;
    std::size_t first;
};

// A word counts as starting with itself, so the caller has to skip the row under test.
inline bool starts_with(const std::u32string& word, const std::u32string& head) {
    return word.size() >= head.size() && std::equal(head.begin(), head.end(), word.begin());
}
inline bool ends_with(const std::u32string& word, const std::u32string& tail) {
    return word.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), word.rbegin());
}

// What the reference gives: per row the rule that took it (1 + kind) or 0, per rule its words
// and occurrences.
struct PlainResult {
    std::vector<std::uint8_t> taken_by;
    std::array<std::pair<std::size_t, std::uint64_t>, kRuleKinds> taken{};
};

// Every rule in order, each over the rows the rules before it left, straight from their
// definitions. The settings' fields must be good.
inline PlainResult plain_rules(const WordTable& table, const RuleSettings& s) {
    // Filled in table order, so rows[i] is table row i; the totals at the end index it that way.
    std::vector<PlainRow> rows;
    for (std::size_t i = 0; i < table.row_count(); ++i)
        rows.push_back({i, std::string(table.word(i)), code_points(table.word(i)),
                        table.row(i).count, table.first_occurrence(i)});
    // The priority order: count descending, then the Word order, ties by first occurrence.
    std::vector<PlainRow> priority = rows;
    std::sort(priority.begin(), priority.end(), [](const PlainRow& a, const PlainRow& b) {
        if (a.count != b.count) return a.count > b.count;
        const int c = cmp_items_words(a.word, b.word);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    PlainResult result;
    result.taken_by.assign(rows.size(), 0);
    // A row is still there while no earlier rule has claimed it. The marks change only after a
    // rule has seen all its rows, so every row of one rule is judged against the same state.
    const auto there = [&](const PlainRow& r) { return result.taken_by[r.row] == 0; };
    // std::stoull throws on text that is no number, which is why the length bounds are tested for
    // empty before they are read.
    const auto number = [](const std::string& text) { return std::stoull(text); };
    for (std::size_t k = 0; k < kRuleKinds; ++k) {
        const auto kind = static_cast<RuleKind>(k);
        if (!s.is_on(kind)) continue;
        std::vector<std::size_t> taken;
        std::vector<const PlainRow*> kept;  // in the priority order, for the greedy rules
        std::uint64_t seen = 0;
        // Both choices are lvalues of one type, so the loop walks the vector itself and not a
        // copy; the pointers in kept stay valid because neither vector changes any more.
        for (const PlainRow& r : (k >= 6 ? priority : rows)) {
            if (!there(r)) continue;
            bool take = false;
            switch (kind) {
                case RuleKind::Length:
                    // An empty bound is open, and a length equal to a bound stays: from "2", a
                    // word of two points is kept and one of a single point goes.
                    take = (!s.length_from.empty() && r.points.size() < number(s.length_from)) ||
                           (!s.length_to.empty() && r.points.size() > number(s.length_to));
                    break;
                case RuleKind::Count:
                    take = r.count < number(s.min_count);
                    break;
                case RuleKind::Keep:
                    take = !plain_found(s.keep_pattern, s.keep_match_case, r.word);
                    break;
                case RuleKind::Drop:
                    take = plain_found(s.drop_pattern, s.drop_match_case, r.word);
                    break;
                case RuleKind::NoPrefix:
                case RuleKind::NoSuffix:
                    // Rows this rule is about to take still count as others, so in "a", "ab",
                    // "abc" both "a" and "ab" go under the prefix rule, whatever the row order.
                    for (const PlainRow& other : rows) {
                        if (other.row == r.row || !there(other)) continue;
                        take = take ||
                               (kind == RuleKind::NoPrefix ? starts_with(other.points, r.points)
                                                           : ends_with(other.points, r.points));
                    }
                    break;
                case RuleKind::TwoSlips:
                    // Only kept rows can push a word out. With "cat" 5, "cart" 3 and "carts" 1,
                    // "cart" goes for "cat", but "carts" stays, being two steps from "cat" and
                    // never compared with "cart".
                    for (const PlainRow* other : kept)
                        take = take || plain_distance(other->points, r.points) == 1;
                    break;
                case RuleKind::UniquePrefix: {
                    // Counts code points, not bytes. substr gives the whole word when it is
                    // shorter, so with a length of 3, "ab" does not clash with "abc".
                    const std::size_t k_points = number(s.prefix_length);
                    for (const PlainRow* other : kept)
                        take = take ||
                               other->points.substr(0, k_points) == r.points.substr(0, k_points);
                    break;
                }
                case RuleKind::Top:
                    // Counts only rows that earlier rules left, in priority order: with a top of
                    // 2, the first two get seen = 1 and 2 and stay, and the third is taken.
                    take = ++seen > number(s.top_words);
                    break;
            }
            if (take) {
                taken.push_back(r.row);
            } else {
                kept.push_back(&r);
            }
        }
        // Marks are set here and not inside the loop above, where they would hide a taken row from
        // the prefix and suffix checks of later rows. The stored value is k + 1 because 0 means
        // not taken.
        for (const std::size_t row : taken) {
            result.taken_by[row] = static_cast<std::uint8_t>(k + 1);
            ++result.taken[k].first;
            result.taken[k].second += rows[row].count;
        }
    }
    return result;
}

}  // namespace tessary::plain
