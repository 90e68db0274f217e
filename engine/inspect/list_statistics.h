// ListStatistics: the figures of a shown word table (lengths, counts, entropy, prefixes), its
// length histogram and its rank-frequency curve, computed in linear passes over the rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/table/word_table_cache.h"

namespace tessary {

// The distinct words of one length, and their occurrences.
struct LengthBin {
    std::uint64_t length = 0;  // code points
    std::uint64_t distinct = 0;
    std::uint64_t occurrences = 0;
    friend bool operator==(const LengthBin&, const LengthBin&) = default;
};

// `words` distinct words that each occur `count` times.
struct CountRun {
    std::uint64_t count = 0;
    std::uint64_t words = 0;
    friend bool operator==(const CountRun&, const CountRun&) = default;
};

// Every figure is 0 for an empty table.
struct ListStatistics {
    std::uint64_t distinct = 0;
    std::uint64_t total = 0;
    std::uint64_t once = 0;
    std::uint64_t shortest = 0;
    std::uint64_t longest = 0;
    double mean_length = 0;
    double mean_length_occurrences = 0;
    std::uint64_t median_length = 0;  // the lower middle one when the distinct words are even
    std::uint64_t top_count = 0;
    double top10_share = 0;
    double entropy = 0;           // bits, of the occurrences
    double entropy_per_word = 0;  // log2 of the distinct words
    // The fewest first code points that tell every two distinct words apart, a word shorter
    // than that taken whole; 0 when there are fewer than two words.
    std::uint64_t unique_prefix = 0;
    std::uint64_t prefix_words = 0;  // distinct words that are a proper prefix of another

    std::vector<LengthBin> lengths;    // the lengths that occur, increasing
    std::vector<CountRun> count_runs;  // the counts that occur, decreasing
};

// The figures of the table as shown. Its rows are read once, on up to `threads` threads; the
// prefix figures sort the words' first eight bytes (byte order is code point order), reading
// further only for words whose first eight bytes tie. Every overload throws NotEnoughMemory,
// before it starts, when statistics_memory_estimate (memory_budget.h) does not fit.
ListStatistics list_statistics(const WordTable& table, unsigned threads);
ListStatistics list_statistics(const WordTable& table);  // threads as count_words takes them

// The same figures of counted words, read in their own order: those of every table that shows
// exactly these words, whatever its order.
ListStatistics list_statistics(const CountedWords& counted, unsigned threads);

// The figures of `table`, read from `unaltered_stored` when it shows all of those words: the
// stored list's counted words (WordTableCache::stored_counted) while no alteration is on, else
// null. Read in first-occurrence order, they lie in memory as they are read, where the rows of
// a sorted table jump around them.
ListStatistics shown_statistics(const WordTable& table, const CountedWords* unaltered_stored);

// One point of the rank-frequency curve: the count of the word at `rank` (1 for the most
// frequent) when the words are ranked by decreasing count.
struct RankPoint {
    std::uint64_t rank = 0;
    std::uint64_t count = 0;
    friend bool operator==(const RankPoint&, const RankPoint&) = default;
};

// The curve at ranks spaced evenly on a log scale, at most `max_points` of them (at least 2),
// always holding the first rank and the last; empty for no words.
std::vector<RankPoint> rank_frequency_points(const std::vector<CountRun>& runs,
                                             std::size_t max_points);

// A figure by its name and its value as text: integers as integers, the others with ten
// significant digits.
struct StatisticFigure {
    std::string name;
    std::string value;
};

// All the figures, in the order of ListStatistics, by the names the driver prints.
std::vector<StatisticFigure> statistic_figures(const ListStatistics& statistics);

}  // namespace tessary
