// ListStatistics: every figure against a plain computation over the rows of shown tables.
#include "engine/inspect/list_statistics.h"
#include "tests/engine/inspect/plain_list_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

using namespace plain;

// Checks the figures of list_statistics and shown_statistics against plain_statistics, which is
// fed from the table's own counter, and against values worked out by hand. Tests build their
// tables through shown_table, and expect_plain_figures then runs the fast code on several thread
// counts against one expected result. Integers and distributions must match exactly. Entropy may
// differ by 1e-9 of its size, or by 1e-9 outright when it is below 1, because a floating-point sum
// depends on the order of its terms. Each cache is local to its test, while the word lists live
// until the program ends.
void expect_statistics(const ListStatistics& expected, const ListStatistics& actual) {
    EXPECT_EQ(actual.distinct, expected.distinct);
    EXPECT_EQ(actual.total, expected.total);
    EXPECT_EQ(actual.once, expected.once);
    EXPECT_EQ(actual.shortest, expected.shortest);
    EXPECT_EQ(actual.longest, expected.longest);
    EXPECT_DOUBLE_EQ(actual.mean_length, expected.mean_length);
    EXPECT_DOUBLE_EQ(actual.mean_length_occurrences, expected.mean_length_occurrences);
    EXPECT_EQ(actual.median_length, expected.median_length);
    EXPECT_EQ(actual.top_count, expected.top_count);
    EXPECT_DOUBLE_EQ(actual.top10_share, expected.top10_share);
    EXPECT_NEAR(actual.entropy, expected.entropy, 1e-9 * std::max(1.0, expected.entropy));
    EXPECT_DOUBLE_EQ(actual.entropy_per_word, expected.entropy_per_word);
    EXPECT_EQ(actual.unique_prefix, expected.unique_prefix);
    EXPECT_EQ(actual.prefix_words, expected.prefix_words);
    EXPECT_EQ(actual.lengths, expected.lengths);
    EXPECT_EQ(actual.count_runs, expected.count_runs);
}

// Makes a new list on each call, even for equal words, so a cache used twice is handed a different
// list the second time. Anything read from the cache about its stored words must therefore be
// fetched after the call it belongs to.
WordTable shown_table(WordTableCache& cache, const std::vector<std::string>& words,
                      const AlterOptions& alter = {}, const ViewOptions& view = {},
                      const SortState& sort = {}) {
    static std::vector<std::shared_ptr<const WordList>> keep;  // the cache does not own them
    keep.push_back(std::make_shared<const WordList>(words));
    return cache.refresh(keep.back(), alter, view, sort);
}

// Checks the fast figures, on one to eight threads, against the plain ones.
void expect_plain_figures(const WordTable& table) {
    // The expected figures are computed once, outside the loop, so all five thread counts are held
    // to the same answer.
    const ListStatistics expected = plain_statistics(table.to_counter());
    for (unsigned threads : {1u, 2u, 3u, 4u, 8u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        expect_statistics(expected, list_statistics(table, threads));
    }
}

TEST(ListStatistics, EmptyTableHasEveryFigureZero) {
    WordTableCache cache;
    const ListStatistics s = list_statistics(shown_table(cache, {}));
    // The means, shares and entropies are among these figures. Dividing by zero words would give
    // NaN, whose text is not "0", so the empty table has to be handled before any division.
    for (const StatisticFigure& figure : statistic_figures(s)) {
        EXPECT_EQ(figure.value, "0") << figure.name;
    }
    EXPECT_TRUE(s.lengths.empty());
    EXPECT_TRUE(s.count_runs.empty());
    EXPECT_TRUE(rank_frequency_points(s.count_runs, 100).empty());
}

// The options are filled by position in the table below: {true, false, false} turns on
// ignore_case, and the first member of the view is the search text.
struct Case {
    const char* name;
    std::vector<std::string> words;
    AlterOptions alter;
    ViewOptions view;
    // Figures worked out by hand: unique-prefix, prefix-words, once, median-length.
    std::uint64_t unique_prefix, prefix_words, once, median_length;
};

TEST(ListStatistics, SmallTablesEqualThePlainFigures) {
    // unique_prefix is one more than the longest start two distinct words share: "abc" and "abd"
    // share 2 characters, which gives 3. A single distinct word gives 0. prefix_words counts the
    // words that begin another, here "a" and "ab". An even number of lengths takes the lower
    // middle one as median: "ties" has 1, 1, 2, 3 and gives 1, not 2. Lengths are in code points,
    // and a search or Ignore Case applies first, so "Apple", "apple" and "APPLE" are one word with
    // count 3.
    const std::vector<Case> cases = {
        {"one word", {"word", "word", "word"}, {}, {}, 0, 0, 0, 4},
        {"ties", {"bb", "a", "bb", "a", "ccc", "d"}, {}, {}, 1, 0, 2, 1},
        {"prefixes", {"a", "ab", "abc", "abd", "b", "ab"}, {}, {}, 3, 2, 4, 2},
        {"long shared start",
         {"internationally", "international", "internationalise"},
         {},
         {},
         14,
         1,
         3,
         15},
        // é is two bytes: "é" and "ê" share their first byte but no code point.
        {"non-ASCII",
         {"\u00e9t\u00e9", "\u00eat", "\u00e9", "\U0001F600x", "\U0001F600"},
         {},
         {},
         2,
         2,
         5,
         2},
        {"equal words under Ignore Case",
         {"Apple", "apple", "APPLE", "apples", "b"},
         {true, false, false},
         {},
         6,
         1,
         2,
         5},
        {"narrowed by a search",
         {"cat", "catalog", "dog", "cat", "scatter", "dogma"},
         {},
         {"cat", false, false, CategoryFilter::All},
         4,
         1,
         2,
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WordTableCache cache;
        const WordTable table = shown_table(cache, c.words, c.alter, c.view);
        expect_plain_figures(table);
        // The hand-worked figures are checked as well as the plain ones, so a mistake shared by
        // the reference and the fast code still shows.
        const ListStatistics s = list_statistics(table);
        EXPECT_EQ(s.unique_prefix, c.unique_prefix);
        EXPECT_EQ(s.prefix_words, c.prefix_words);
        EXPECT_EQ(s.once, c.once);
        EXPECT_EQ(s.median_length, c.median_length);
    }
}

TEST(ListStatistics, HandWorkedTableGivesItsFigures) {
    // Counts 3, 2, 1, 1 over lengths 1, 2, 3, 3.
    WordTableCache cache;
    const WordTable table = shown_table(cache, {"a", "bb", "a", "ccc", "bb", "a", "ddd"});
    const ListStatistics s = list_statistics(table);
    EXPECT_EQ(s.distinct, 4u);
    EXPECT_EQ(s.total, 7u);
    EXPECT_DOUBLE_EQ(s.mean_length, 9.0 / 4);
    // Weighted by count the lengths sum to 3 + 4 + 3 + 3 = 13 over 7 occurrences, against 9 over 4
    // when each distinct word counts once.
    EXPECT_DOUBLE_EQ(s.mean_length_occurrences, (3 * 1 + 2 * 2 + 3 + 3) / 7.0);
    // With fewer than ten distinct words the top ten cover the whole list.
    EXPECT_DOUBLE_EQ(s.top10_share, 1.0);
    // 2.0 is log2 of the 4 distinct words: the counts have no part in it, unlike the entropy
    // below, which is about 1.84.
    EXPECT_DOUBLE_EQ(s.entropy_per_word, 2.0);
    const double p[] = {3 / 7.0, 2 / 7.0, 1 / 7.0, 1 / 7.0};
    double entropy = 0;
    for (double q : p) entropy -= q * std::log2(q);
    EXPECT_NEAR(s.entropy, entropy, 1e-12);
    // A bin holds length, distinct words and occurrences, by rising length. The two words of
    // length 3 occur once each, hence {3, 2, 2}; the last two columns add up to distinct 4 and
    // total 7.
    const std::vector<LengthBin> lengths = {{1, 1, 3}, {2, 1, 2}, {3, 2, 2}};
    EXPECT_EQ(s.lengths, lengths);
    // A run holds a count and how many words have it, highest count first, so "ccc" and "ddd"
    // share the run {1, 2}.
    const std::vector<CountRun> runs = {{3, 1}, {2, 1}, {1, 2}};
    EXPECT_EQ(s.count_runs, runs);
    const std::vector<StatisticFigure> figures = statistic_figures(s);
    // Must stop the test on failure, since the lines below index up to 13. The positions are
    // checked along with the names, so a figure inserted in the middle breaks this test.
    ASSERT_EQ(figures.size(), 14u);
    EXPECT_EQ(figures[0].name, "distinct");
    EXPECT_EQ(figures[0].value, "4");
    EXPECT_EQ(figures[5].name, "mean-length");
    EXPECT_EQ(figures[5].value, "2.25");
    EXPECT_EQ(figures[10].name, "entropy");
    EXPECT_NEAR(std::stod(figures[10].value), s.entropy, 1e-9);
    EXPECT_EQ(figures[13].name, "prefix-words");
}

// Words from a few pieces, many sharing long starts, with characters of every UTF-8 size, so
// that buckets grow past the insertion sort and first eight bytes tie.
std::vector<std::string> random_words(std::mt19937& random, std::size_t n) {
    const std::vector<std::string> pieces = {"a",          "b",      "ab",     "abcdefgh",
                                             "\u00e9",     "\u00ea", "\u4e00", "\u4e01",
                                             "\U0001F600", "Z",      "-",      "aaaa"};
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<std::size_t> length(1, 6);
    std::geometric_distribution<int> repeats(0.5);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < n; ++i) {
        std::string w;
        for (std::size_t k = length(random); k > 0; --k) w += pieces[piece(random)];
        // Starts at a value of 0 or more and runs down to 0 inclusive, so a drawn word goes in at
        // least once and twice on average.
        for (int r = repeats(random); r >= 0; --r) words.push_back(w);
    }
    return words;
}

TEST(ListStatistics, RandomTablesEqualThePlainFigures) {
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(7);
    for (std::size_t n : {2u, 30u, 400u, 3000u, 12000u}) {
        SCOPED_TRACE("words " + std::to_string(n));
        const std::vector<std::string> words = random_words(random, n);
        WordTableCache cache;
        // The three tables differ in row order as well as in content: default order, by count, and
        // by word under a search. The figures must not depend on the order in which rows are read.
        expect_plain_figures(shown_table(cache, words));
        expect_plain_figures(shown_table(cache, words, {true, false, false}, {},
                                         {SortColumn::Count, SortOrder::Desc}));
        expect_plain_figures(shown_table(cache, words, {}, {"a", false, false, CategoryFilter::All},
                                         {SortColumn::Word, SortOrder::Asc}));
    }
}

TEST(ListStatistics, StoredWordsGiveTheFiguresOfEveryTableThatShowsThemAll) {
    std::mt19937 random(11);
    const std::vector<std::string> words = random_words(random, 12000);
    WordTableCache cache;
    for (const SortState& sort : {SortState{}, SortState{SortColumn::Word, SortOrder::Asc},
                                  SortState{SortColumn::Count, SortOrder::Desc},
                                  SortState{SortColumn::Length, SortOrder::Desc}}) {
        const WordTable table = shown_table(cache, words, {}, {}, sort);
        // Holding the shared pointer keeps the counted words alive while shown_statistics works
        // through the raw pointer.
        const std::shared_ptr<const CountedWords> stored = cache.stored_counted();
        const ListStatistics expected = plain_statistics(table.to_counter());
        // No search or alteration is set, so the table shows all the stored words and both routes
        // must agree, whatever the sort.
        expect_statistics(expected, shown_statistics(table, stored.get()));
        for (unsigned threads : {1u, 2u, 4u}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            expect_statistics(expected, list_statistics(*stored, threads));
        }
    }
    // A search shows some of the stored words: the table's own rows are read.
    const WordTable narrowed =
        shown_table(cache, words, {}, {"ab", false, false, CategoryFilter::All});
    // Proves that the search hid something. If all the stored words were shown, the check below
    // would not tell the table's rows from the stored words.
    ASSERT_LT(narrowed.row_count(), cache.stored_counted()->words.size());
    expect_statistics(plain_statistics(narrowed.to_counter()),
                      shown_statistics(narrowed, cache.stored_counted().get()));
}

// Writes the runs out as one count per rank: {900, 1}, {400, 2} becomes 900, 400, 400. The result
// descends only because the runs do, and rank r sits at index r - 1.
std::vector<std::uint64_t> descending_counts(const std::vector<CountRun>& runs) {
    std::vector<std::uint64_t> counts;
    for (const CountRun& run : runs) counts.insert(counts.end(), run.words, run.count);
    return counts;
}

TEST(ListStatistics, RankFrequencyPointsLieOnTheRankedCounts) {
    const std::vector<CountRun> runs = {{900, 1}, {400, 2},  {50, 7},
                                        {3, 90},  {2, 1000}, {1, 20000}};
    const std::vector<std::uint64_t> counts = descending_counts(runs);
    // The runs hold 21100 words in all, so 2 leaves room for just the two ends, while 30000 allows
    // a point for each rank.
    for (std::size_t max_points : {2u, 10u, 500u, 30000u}) {
        SCOPED_TRACE("points " + std::to_string(max_points));
        const std::vector<RankPoint> points = rank_frequency_points(runs, max_points);
        ASSERT_FALSE(points.empty());
        EXPECT_LE(points.size(), max_points);
        EXPECT_EQ(points.front().rank, 1u);
        EXPECT_EQ(points.back().rank, counts.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (i > 0) {
                // Strict order rules out repeated ranks. On an even log scale 500 points over
                // 21100 ranks grow by about 2 percent a step, so many steps fall between ranks 1
                // and 2 and must merge. That is why the size is bounded above and not fixed.
                EXPECT_LT(points[i - 1].rank, points[i].rank);
            }
            EXPECT_EQ(points[i].count, counts[points[i].rank - 1]) << "rank " << points[i].rank;
        }
        if (max_points >= counts.size()) {
            EXPECT_EQ(points.size(), counts.size());
        }
    }
    // Evenly spaced on a log scale: about as many points per decade in the tail as at the head.
    const std::vector<RankPoint> points = rank_frequency_points(runs, 500);
    const auto below = [&](std::uint64_t rank) {
        return std::count_if(points.begin(), points.end(),
                             [&](const RankPoint& p) { return p.rank < rank; });
    };
    // Ranks 1 to 9 can hold nine points at most, so the first decade gets just a lower bound.
    EXPECT_GT(below(10) - below(1), 5);
    // Ranks 100 to 999 and 1000 to 9999 are wide enough for the even spacing to show, at about 115
    // points each; the tolerance of 5 leaves room for rounding to whole ranks.
    EXPECT_NEAR(static_cast<double>(below(10000) - below(1000)),
                static_cast<double>(below(1000) - below(100)), 5.0);
}

}  // namespace
}  // namespace tessary
