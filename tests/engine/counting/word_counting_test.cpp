// Counting distinct words: every number of threads gives the first-occurrence order and the
// counts that a plain map gives.
#include "engine/counting/word_counting.h"

#include "engine/counting/count_in_parts.h"
#include "engine/support/parallel_tasks.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessary {
namespace {

using Counted = std::vector<std::pair<std::string, std::uint64_t>>;

Counted plain_count(const WordList& words) {
    Counted counted;
    std::unordered_map<std::string, std::size_t> index;
    for (std::string_view word : words) {
        const auto [at, added] = index.emplace(std::string(word), counted.size());
        if (added) counted.emplace_back(std::string(word), 0);
        ++counted[at->second].second;
    }
    return counted;
}

Counted as_pairs(const CountedWords& counted) {
    Counted pairs;
    for (std::size_t k = 0; k < counted.words.size(); ++k) {
        pairs.emplace_back(std::string(counted.words[k]), counted.counts[k]);
    }
    return pairs;
}

// Random words from pieces that stress the parts and the shards: empty words and one-byte
// words, words alike in their first bytes, NUL bytes, non-ASCII letters, and long words.
WordList random_words(unsigned seed, std::size_t count, std::size_t vocabulary) {
    static const std::vector<std::string> pieces = {
        "a", "b", "ab", "Ab", "\u00E9", "\u03A3", std::string(1, '\0'), ",", "zz", "9", " "};
    std::mt19937 random(seed);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::vector<std::string> vocabulary_words;
    for (std::size_t i = 0; i < vocabulary; ++i) {
        std::string word;
        const std::size_t length = below(10) == 0 ? 250 + below(20) : below(6);
        while (word.size() < length) word += pieces[below(pieces.size())];
        vocabulary_words.push_back(word);
    }
    WordList words;
    for (std::size_t i = 0; i < count; ++i) {
        // Squaring skews the draws, so that a few words are frequent as in real lists.
        const std::size_t pick = below(vocabulary) * below(vocabulary) / vocabulary;
        words.push_back(vocabulary_words[pick]);
    }
    return words;
}

TEST(WordCounting, EveryNumberOfThreadsGivesThePlainCount) {
    struct Case {
        const char* name;
        WordList words;
    };
    const Case cases[] = {
        {"empty list", WordList{}},
        {"one word", WordList{"a"}},
        {"empty words and one-byte words", WordList{"", "a", "", "b", "a", "", "ab"}},
        {"every word alike in two bytes", WordList{"abc", "abd", "abc", "ab", "abd", "abe"}},
        {"all words in one share", WordList{"x", "x", "x", "x"}},
        {"small vocabulary", random_words(1, 5000, 40)},
        {"large vocabulary, tables grow", random_words(2, 30000, 20000)},
        {"every word distinct", random_words(3, 3000, 1000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Counted expected = plain_count(c.words);
        for (unsigned threads : {1U, 2U, 3U, 4U, 8U}) {
            SCOPED_TRACE(threads);
            EXPECT_EQ(as_pairs(count_words(c.words, threads)), expected);
        }
    }
}

// Rounds of a few words: the parts' stretches come out empty or cut the batches, and a word's
// first occurrence and its later ones fall into different rounds and parts.
TEST(WordCounting, CountInPartsGivesThePlainCountForEveryRoundSize) {
    const WordList words = random_words(4, 6000, 1500);
    const Counted expected = plain_count(words);
    for (const std::size_t round : {3U, 64U, 1000U, 65536U}) {
        for (unsigned parts : {1U, 2U, 3U, 8U}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", parts " << parts);
            const std::optional<CountedWords> counted = count_in_parts(words, parts, round);
            ASSERT_TRUE(counted.has_value());
            EXPECT_EQ(as_pairs(*counted), expected);
        }
    }
}

// Megabytes of distinct words of one size, every table growing many times over, and words of
// these lengths lying across page boundaries wherever the buffers are placed.
TEST(WordCounting, ManyDistinctWordsAcrossPages) {
    for (const std::size_t length : {23U, 25U, 54U, 55U, 68U}) {
        SCOPED_TRACE(length);
        WordList words;
        // A little more than 8 MiB of words and their sizes.
        const std::size_t distinct = ((std::size_t{17} << 19) / (9 + length)) + 1000;
        std::string word(length, 'a');
        for (std::size_t i = 0; i < distinct; ++i) {
            std::size_t n = i;
            for (std::size_t at = 0; at < 5; ++at, n /= 26)
                word[length - 1 - at] = char('a' + n % 26);
            words.push_back(word);
        }
        EXPECT_EQ(as_pairs(count_words(words, 2)), plain_count(words));
    }
}

TEST(WordCounting, ThreadsFollowTheListSize) {
    EXPECT_EQ(counting_threads(0), 1U);
    EXPECT_EQ(counting_threads(1000), 1U);
    EXPECT_EQ(counting_threads(std::size_t{1} << 30), work_threads());
}

}  // namespace
}  // namespace tessary
