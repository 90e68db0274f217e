// Word order: the radix sort over key prefixes equals a stable sort by the word comparison.
#include "engine/word_orders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/word_counting.h"
#include "engine/word_table.h"

namespace tessary {
namespace {

// Distinct words that share their first two characters, so that they fall into one radix
// bucket: tails of every length around the eight-byte prefix, case variants that tie, NUL
// bytes that a zero-padded prefix cannot tell from a shorter word, and non-ASCII letters.
WordList bucket_words(unsigned seed, std::size_t count, const std::string& head) {
    static const std::vector<std::string> pieces = {
        "a", "B", "z", "0", "-", " ", "é", "É", "\u03A3", std::string(1, '\0'), "zz", "aa", "9"};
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
    struct Case {
        const char* name;
        unsigned seed;
        std::size_t words;
        std::string head;
    };
    const Case cases[] = {
        {"small bucket, insertion", 1, 30, "ab"},
        {"large bucket, radix", 2, 3000, "ab"},
        {"large bucket, mixed case head", 3, 3000, "Ab"},
        {"non-ASCII head", 4, 2000, "\u00E9\u00C9"},
        {"every bucket", 5, 3000, ""},
        {"every bucket, many ties", 6, 20000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CountedWords counted = count_words(bucket_words(c.seed, c.words, c.head));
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
        // Two threads share out the buckets of the first key byte.
        for (unsigned threads : {1U, 2U}) {
            SCOPED_TRACE(threads);
            const AscendingOrder ascending = order_by_word(counted, threads);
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
