// Plain references for Similar Words: letter keys made through ICU's string classes, slip
// pairs by a brute-force distance over every pair, keep words and order by cmp_items_words,
// the narrowing options and a reference's keep words by plain sets.
// With the hard characters that tables for them are made of. Shared by the tests and the fuzz
// target.
#pragma once

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspect/similar_words.h"
#include "engine/rules/word_table.h"
#include "engine/table/word_table_cache.h"
#include "tests/engine/inspect/plain_rules.h"

namespace tessary::plain {

inline std::string plain_lower(std::string_view word) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    text.toLower(icu::Locale::getRoot());
    std::string out;
    text.toUTF8String(out);
    return out;
}

inline std::string plain_letter_key(std::string_view word) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    text.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed =
        icu::Normalizer2::getNFKDInstance(status)->normalize(text, status);
    if (U_FAILURE(status)) throw std::runtime_error("no NFKD normaliser");
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        const int8_t category = u_charType(c);
        const bool letter = category == U_UPPERCASE_LETTER || category == U_LOWERCASE_LETTER ||
                            category == U_TITLECASE_LETTER || category == U_MODIFIER_LETTER ||
                            category == U_OTHER_LETTER;
        if (letter || category == U_DECIMAL_DIGIT_NUMBER) kept.append(c);
    }
    std::string out;
    kept.toUTF8String(out);
    return out;
}

// Restricted Damerau-Levenshtein (optimal string alignment) distance, the textbook table.
inline std::size_t plain_distance(std::string_view a, std::string_view b) {
    return plain::plain_distance(code_points(a), code_points(b));
}

struct Word {
    std::string word;
    std::uint64_t count;
    std::size_t first;  // the word's place in first-occurrence order
    bool in_reference = false;
};

// The narrowing of a search, as the plain references take it.
struct PlainNarrowing {
    std::size_t min_length = 1;
    bool skip_case_pairs = false;
    const std::vector<std::string>* reference = nullptr;
    bool match_case = false;

    // A minimum of 1 leaves everything in, an empty word too (a table made in memory may
    // hold one).
    bool takes_part(const Word& w) const {
        return min_length <= 1 || code_points(w.word).size() >= min_length;
    }
    bool reference_has(const std::string& word) const {
        if (reference == nullptr) return false;
        for (const std::string& r : *reference)
            if (match_case ? r == word : plain_lower(r) == plain_lower(word)) return true;
        return false;
    }
};

// The table's Word order: by the word comparison, ties by first occurrence.
inline bool before_in_word_order(const Word& a, const Word& b) {
    const int c = cmp_items_words(a.word, b.word);
    return c != 0 ? c < 0 : a.first < b.first;
}

// A finding's words with the keep word first (the highest count among the words the
// reference has, or among all when it has none; on a tie the first in the Word order), then
// the others in the Word order.
inline std::vector<Word> arranged(std::vector<Word> words) {
    std::sort(words.begin(), words.end(), before_in_word_order);
    const bool any_found =
        std::any_of(words.begin(), words.end(), [](const Word& w) { return w.in_reference; });
    std::size_t keep = words.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (any_found && !words[i].in_reference) continue;
        if (keep == words.size() || words[i].count > words[keep].count) keep = i;
    }
    std::rotate(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(keep),
                words.begin() + static_cast<std::ptrdiff_t>(keep) + 1);
    return words;
}

inline std::uint64_t total_of(const std::vector<Word>& words) {
    std::uint64_t total = 0;
    for (const Word& w : words) total += w.count;
    return total;
}

// The rows that take part, each marked when the reference has it.
inline std::vector<Word> rows_of_table(const WordTable& table,
                                       const PlainNarrowing& narrowing = {}) {
    std::vector<Word> words;
    for (std::size_t i = 0; i < table.row_count(); ++i) {
        Word w{std::string(table.word(i)), table.row(i).count, table.first_occurrence(i)};
        w.in_reference = narrowing.reference_has(w.word);
        if (narrowing.takes_part(w)) words.push_back(w);
    }
    return words;
}

// The findings in their order, as text "total: keep other other": by total, descending, then
// by their words in the Word order.
inline std::vector<std::string> plain_order(std::vector<std::vector<Word>> findings) {
    for (std::vector<Word>& f : findings) f = arranged(f);
    std::sort(findings.begin(), findings.end(), [](const auto& a, const auto& b) {
        if (total_of(a) != total_of(b)) return total_of(a) > total_of(b);
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            before_in_word_order);
    });
    std::vector<std::string> lines;
    for (const std::vector<Word>& f : findings) {
        std::string text = std::to_string(total_of(f)) + ":";
        for (const Word& w : f) text += " " + w.word + (w.in_reference ? "*" : "");
        lines.push_back(text);
    }
    return lines;
}

inline std::vector<std::string> plain_letter_groups(const WordTable& table,
                                                    const PlainNarrowing& narrowing = {}) {
    std::map<std::string, std::vector<Word>> by_key;
    for (const Word& w : rows_of_table(table, narrowing)) {
        const std::string key = plain_letter_key(w.word);
        if (!key.empty()) by_key[key].push_back(w);
    }
    std::vector<std::vector<Word>> groups;
    for (auto& [key, words] : by_key)
        if (words.size() > 1) groups.push_back(words);
    return plain_order(groups);
}

inline std::vector<std::string> plain_slip_pairs(const WordTable& table,
                                                 const PlainNarrowing& narrowing = {}) {
    const std::vector<Word> words = rows_of_table(table, narrowing);
    std::vector<std::vector<Word>> pairs;
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            if (plain_distance(words[i].word, words[j].word) != 1) continue;
            if (narrowing.skip_case_pairs &&
                plain_lower(words[i].word) == plain_lower(words[j].word))
                continue;
            pairs.push_back({words[i], words[j]});
        }
    }
    return plain_order(pairs);
}

inline std::vector<std::string> plain_findings(const WordTable& table, SimilarKind kind,
                                               const PlainNarrowing& narrowing = {}) {
    return kind == SimilarKind::SameLetters ? plain_letter_groups(table, narrowing)
                                            : plain_slip_pairs(table, narrowing);
}

inline std::vector<std::string> lines_of(const WordTable& table, const SimilarFindings& findings) {
    std::vector<std::string> lines;
    for (std::size_t f = 0; f < findings.size(); ++f) {
        std::string text = std::to_string(finding_total(table, findings, f)) + ":";
        for (const std::uint32_t row : findings.words_of(f))
            text +=
                " " + std::string(table.word(row)) + (findings.found_in_reference(row) ? "*" : "");
        lines.push_back(text);
    }
    return lines;
}

// Combining marks and precomposed letters, the Greek sigmas, the Turkish dotted and dotless I,
// the Kelvin sign and ligatures (NFKD), CJK, characters beyond the BMP (a mathematical letter
// that NFKD makes plain, an emoji, a Deseret capital), digits of other scripts, and pieces
// that have no letters at all (empty keys).
inline const std::vector<std::string> kPieces = {"a",
                                                 "b",
                                                 "e",
                                                 "A",
                                                 "E",
                                                 "-",
                                                 "'",
                                                 " ",
                                                 "1",
                                                 "\u00E9" /* é */,
                                                 "e\u0301" /* e + acute */,
                                                 "\u0301",
                                                 "\u03A3" /* Σ */,
                                                 "\u03C3" /* σ */,
                                                 "\u03C2" /* ς */,
                                                 "\u0130" /* İ */,
                                                 "\u0131" /* ı */,
                                                 "I",
                                                 "i",
                                                 "\u212A" /* Kelvin */,
                                                 "k",
                                                 "\uFB01" /* ﬁ */,
                                                 "fi",
                                                 "\u4E2D" /* 中 */,
                                                 "\u6587" /* 文 */,
                                                 "\U0001D538" /* 𝔸 */,
                                                 "\U0001F600" /* 😀 */,
                                                 "\U00010400" /* 𐐀 */,
                                                 "\u0663" /* ٣ */,
                                                 "3",
                                                 "\u00B2" /* ² */,
                                                 "\uFF21" /* Ａ */};

}  // namespace tessary::plain
