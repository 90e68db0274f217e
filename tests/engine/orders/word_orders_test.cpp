// Word order: the radix sort over key prefixes equals a stable sort by the word comparison.
#include "engine/orders/word_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/counting/word_counting.h"
#include "engine/rules/word_table.h"

namespace tessary {
namespace {

// Distinct words that share their first two characters, so that they fall into one radix
// bucket: tails of every length around the eight-byte prefix, case variants that tie, NUL
// bytes that a zero-padded prefix cannot tell from a shorter word, and non-ASCII letters.
// `more_pieces` adds to the usual pieces.
WordList bucket_words(unsigned seed, std::size_t count, const std::string& head,
                      const std::vector<std::string>& more_pieces = {}) {
    std::vector<std::string> pieces = {
        "a", "B", "z", "0", "-", " ", "é", "É", "\u03A3", std::string(1, '\0'), "zz", "aa", "9"};
    pieces.insert(pieces.end(), more_pieces.begin(), more_pieces.end());
    std::mt19937 random(seed);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    WordList words;
    for (std::size_t i = 0; i < count; ++i) {
        std::string word = head;
        const std::size_t length = below(12);
        for (std::size_t j = 0; j < length; ++j) word += pieces[below(pieces.size())];
        words.push_back(word);
    }
    return words;
}

TEST(WordOrders, OrderByWordEqualsAStableSortByTheWordComparison) {
    // Hundreds of CJK ideographs: too many letters for each to get a one-byte key code.
    std::vector<std::string> ideographs;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {
        ideographs.push_back({static_cast<char>(0xE0 | (c >> 12)),
                              static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (c & 0x3F))});
    }
    struct Case {
        const char* name;
        unsigned seed;
        std::size_t words;
        std::string head;
        std::vector<std::string> more_pieces = {};
        // Words counted after the others: letters that only the later words hold.
        std::size_t later_words = 0;
        std::string later_head = {};
        std::size_t min_distinct = 0;
    };
    const Case cases[] = {
        {"small bucket, insertion", 1, 30, "ab"},
        {"large bucket, radix", 2, 3000, "ab"},
        {"large bucket, mixed case head", 3, 3000, "Ab"},
        {"non-ASCII head", 4, 2000, "\u00E9\u00C9"},
        {"every bucket", 5, 3000, ""},
        {"every bucket, many ties", 6, 20000, ""},
        // Words of a letter that only the later parts' keys hold.
        {"keys in parts, a letter in the later parts only",
         7,
         50000,
         "",
         {},
         50000,
         "\u0436",
         1 << 16},
        {"keys in parts, too many letters to compact", 8, 80000, "", ideographs, 0, "", 1 << 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordList list = bucket_words(c.seed, c.words, c.head, c.more_pieces);
        for (std::string_view word : bucket_words(c.seed + 100, c.later_words, c.later_head)) {
            list.push_back(word);
        }
        const CountedWords counted = count_words(list);
        ASSERT_GE(counted.words.size(), c.min_distinct);
        const WordList& words = counted.words;
        std::vector<std::uint32_t> expected = identity_order(words.size());
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            return cmp_items_words(words[a], words[b]) < 0;
        });

        std::vector<std::uint32_t> descending = identity_order(words.size());
        std::stable_sort(descending.begin(), descending.end(),
                         [&](std::uint32_t a, std::uint32_t b) {
                             return cmp_items_words(words[a], words[b]) > 0;
                         });
        // The parts build the keys of runs of words and share out the first key byte's buckets.
        for (std::size_t parts : {1U, 2U, 3U, 8U}) {
            SCOPED_TRACE(parts);
            const AscendingOrder ascending = order_by_word(counted, parts);
            ASSERT_EQ(ascending.order, expected);
            for (std::size_t i = 1; i < expected.size(); ++i) {
                EXPECT_EQ(ascending.tied_with_previous[i],
                          cmp_items_words(words[expected[i]], words[expected[i - 1]]) == 0)
                    << i;
            }
            EXPECT_EQ(descending_from(ascending.order, ascending.tied_with_previous), descending);
        }
    }
}

}  // namespace
}  // namespace tessary
