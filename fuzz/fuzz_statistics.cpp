// Fuzz target: the figures of Statistics equal the plain ones (sorts, sets and a loop over the
// prefix length) for small tables, altered and narrowed, on one to three threads, and from the
// stored counted words when the table shows them all.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/inspect/list_statistics.h"
#include "engine/table/word_table_cache.h"
#include "fuzz/fuzz_input.h"
#include "tests/engine/inspect/plain_list_comparison.h"
#include "tests/engine/inspect/plain_list_statistics.h"
#include "tests/engine/inspect/plain_similar_words.h"

namespace {

using namespace tessary;

bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

bool same_figures(const ListStatistics& a, const ListStatistics& b) {
    return a.distinct == b.distinct && a.total == b.total && a.once == b.once &&
           a.shortest == b.shortest && a.longest == b.longest &&
           near(a.mean_length, b.mean_length) &&
           near(a.mean_length_occurrences, b.mean_length_occurrences) &&
           a.median_length == b.median_length && a.top_count == b.top_count &&
           near(a.top10_share, b.top10_share) && near(a.entropy, b.entropy) &&
           near(a.entropy_per_word, b.entropy_per_word) && a.unique_prefix == b.unique_prefix &&
           a.prefix_words == b.prefix_words && a.lengths == b.lengths &&
           a.count_runs == b.count_runs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t flags = in.byte();
    const std::uint8_t order = in.byte();
    const unsigned threads = 1 + order % 3;
    const SortState sort{static_cast<SortColumn>((order >> 2) % 4),
                         static_cast<SortOrder>((order >> 4) % 3)};
    const ViewOptions view = fuzz::view_of(in, flags);
    // Pieces of both tools' tables: marks, sigmas, ligatures, characters beyond the BMP, and
    // spellings that differ by case only; and a word that is a prefix of another.
    std::vector<std::string> pieces = plain::kPieces;
    pieces.insert(pieces.end(), plain::kPool.begin(), plain::kPool.end());
    auto stored = std::make_shared<WordList>(fuzz::words_of(in, pieces, 48));
    WordTableCache cache;
    const AlterOptions alter = fuzz::alter_of(flags);
    const WordTable table = cache.refresh(stored, alter, view, sort);
    const ListStatistics expected = plain::plain_statistics(table.to_counter());
    if (!same_figures(list_statistics(table, threads), expected)) __builtin_trap();
    const auto counted = alter.none() ? cache.stored_counted() : nullptr;
    if (!same_figures(shown_statistics(table, counted.get()), expected)) __builtin_trap();
    return 0;
}
