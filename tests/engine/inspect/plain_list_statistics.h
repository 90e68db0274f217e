// Plain reference for Statistics: every figure by sorts, sets and a loop over the prefix
// length. Shared by the tests and the fuzz target.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/inspect/list_statistics.h"
#include "engine/rules/word_table.h"
#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary::plain {

// The first k code points of a word, or all of it when it is shorter.
inline std::string code_point_prefix(const std::string& word, std::uint64_t k) {
    // The position counts bytes while the loop counts code points. With k = 0 the loop never runs
    // and the result is the empty string.
    std::size_t pos = 0;
    for (std::uint64_t taken = 0; taken < k && pos < word.size(); ++taken) {
        // Steps over the lead byte, then over its continuation bytes, so the cut never splits a
        // code point. For "été" and k = 2, pos goes to 2, then 3, which gives "ét".
        ++pos;
        while (pos < word.size() && is_continuation_byte(word[pos])) ++pos;
    }
    return word.substr(0, pos);
}

// The figures the plain way: sorts, sets and a loop over k.
inline ListStatistics plain_statistics(const WordCounter& rows) {
    ListStatistics s;
    s.distinct = rows.size();
    // Must come before front(), back() and the divisions by s.total, none of which can take an
    // empty list.
    if (rows.empty()) return s;
    std::vector<std::uint64_t> lengths;
    std::vector<std::uint64_t> counts;
    std::map<std::uint64_t, LengthBin> bins;
    double length_sum = 0;
    double occurrence_length_sum = 0;
    for (const WordCount& row : rows) {
        const std::uint64_t length = code_point_length(row.word);
        lengths.push_back(length);
        counts.push_back(row.count);
        s.total += row.count;
        s.once += row.count == 1;
        LengthBin& bin = bins[length];
        bin.length = length;
        ++bin.distinct;
        bin.occurrences += row.count;
        length_sum += static_cast<double>(length);
        occurrence_length_sum += static_cast<double>(length * row.count);
    }
    std::sort(lengths.begin(), lengths.end());
    // Descending order serves three figures below: the top count, the top ten and the runs of
    // equal counts.
    std::sort(counts.begin(), counts.end(), std::greater<>());
    s.shortest = lengths.front();
    s.longest = lengths.back();
    s.mean_length = length_sum / static_cast<double>(s.distinct);
    s.mean_length_occurrences = occurrence_length_sum / static_cast<double>(s.total);
    // The lower middle, never an average: of four sorted lengths it takes index (4 - 1) / 2 = 1,
    // the second shortest.
    s.median_length = lengths[(lengths.size() - 1) / 2];
    s.top_count = counts.front();
    std::uint64_t top10 = 0;
    for (std::size_t i = 0; i < counts.size() && i < 10; ++i) top10 += counts[i];
    s.top10_share = static_cast<double>(top10) / static_cast<double>(s.total);
    for (std::uint64_t c : counts) {
        const double p = static_cast<double>(c) / static_cast<double>(s.total);
        // Counts 2, 1, 1 give 0.5 + 0.5 + 0.5 = 1.5 bits. A count of 0 would turn the sum into
        // NaN, so the rows must hold none.
        s.entropy -= p * std::log2(p);
    }
    s.entropy_per_word = std::log2(static_cast<double>(s.distinct));
    for (const auto& [length, bin] : bins) s.lengths.push_back(bin);
    for (std::uint64_t c : counts) {
        // Equal counts stand side by side after the sort, so looking at the last run is enough: 5,
        // 3, 3, 1 becomes {5, 1}, {3, 2}, {1, 1}.
        if (s.count_runs.empty() || s.count_runs.back().count != c) s.count_runs.push_back({c, 0});
        ++s.count_runs.back().words;
    }
    if (rows.size() >= 2) {
        // The loop has no upper bound and ends only when all prefixes differ, so it relies on no
        // word standing in two rows. "car" and "cat" end it at k = 3.
        for (std::uint64_t k = 0;; ++k) {
            std::set<std::string> prefixes;
            for (const WordCount& row : rows) prefixes.insert(code_point_prefix(row.word, k));
            if (prefixes.size() == rows.size()) {
                s.unique_prefix = k;
                break;
            }
        }
    }
    for (const WordCount& a : rows) {
        // Adds at most 1 per word, however many longer words begin with it. The strict size test
        // keeps a word from matching itself.
        s.prefix_words += std::any_of(rows.begin(), rows.end(), [&](const WordCount& b) {
            return b.word.size() > a.word.size() && b.word.starts_with(a.word);
        });
    }
    return s;
}

}  // namespace tessary::plain
