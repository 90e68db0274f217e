// Replace by pattern: each part of the table's rows matched on a thread of its own, the
// changed rows put in the Word order, and the edit as a remove and a replace in one step.
#include "engine/inspect/pattern_replace.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/file/csv_format.h"
#include "engine/inspect/word_ranks.h"
#include "engine/support/memory_budget.h"
#include "engine/support/parallel_tasks.h"
#include "engine/table/word_table_cache.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// A part starts a matcher of its own; below this many rows that costs more than it saves.
constexpr std::size_t kMinRowsPerPart = 8192;
// How often a part looks at the stale flag.
constexpr std::size_t kStaleCheckRows = 1024;

// The changed rows of one part of the table, in row order, with their results.
struct ChangedPart {
    std::vector<std::uint32_t> rows;
    WordList results;
};

ChangedPart find_changed(const WordTable& table, const WordPattern& pattern,
                         std::string_view replacement, std::size_t begin, std::size_t end,
                         const std::atomic<bool>* stale) {
    ChangedPart part;
    PatternMatcher matcher = pattern.matcher();
    std::string result;
    for (std::size_t row = begin; row < end; ++row) {
        if (stale && (row - begin) % kStaleCheckRows == 0 && stale->load()) break;
        const std::string_view word = table.word(row);
        if (!matcher.replace_all(word, replacement, result) || result == word) continue;
        part.rows.push_back(static_cast<std::uint32_t>(row));
        part.results.push_back(result);
    }
    return part;
}

std::vector<ChangedPart> find_changed_in_parts(const WordTable& table, const WordPattern& pattern,
                                               std::string_view replacement,
                                               const std::atomic<bool>* stale) {
    const std::size_t rows = table.row_count();
    const std::size_t parts = parts_for(rows, kMinRowsPerPart);
    const std::vector<std::size_t> bounds = block_bounds(rows, parts, 1);
    std::vector<ChangedPart> found(parts);
    run_tasks(parts, [&](std::size_t p) {
        found[p] = find_changed(table, pattern, replacement, bounds[p], bounds[p + 1], stale);
    });
    return found;
}

std::optional<RefusedResult> refused_reason(std::string_view result) noexcept {
    for (const char c : result) {
        if (c == '\0') return RefusedResult::Nul;
        if (c == '\t') return RefusedResult::Tab;
        if (c == '\r') return RefusedResult::CarriageReturn;
        if (c == '\n') return RefusedResult::LineFeed;
    }
    if (result.size() > max_field_chars && code_point_length(result) > max_field_chars)
        return RefusedResult::TooLong;
    return std::nullopt;
}

// The changed rows of every part, in the Word order, with their results and figures.
ReplacePreview ordered_preview(const WordTable& table, std::vector<ChangedPart> parts) {
    std::vector<std::uint32_t> rows;                             // in row order, as the parts come
    std::vector<std::pair<std::size_t, std::size_t>> result_at;  // (part, index) of each
    for (std::size_t p = 0; p < parts.size(); ++p) {
        for (std::size_t i = 0; i < parts[p].rows.size(); ++i) {
            rows.push_back(parts[p].rows[i]);
            result_at.emplace_back(p, i);
        }
    }
    const WordRanks ranks(table, rows);
    ReplacePreview preview;
    preview.rows = ranks.rows();
    std::vector<std::size_t> found_at(rows.size());  // per rank, its index in `rows`
    for (std::size_t k = 0; k < rows.size(); ++k) found_at[ranks[rows[k]]] = k;
    std::size_t bytes = 0;
    for (const ChangedPart& part : parts) bytes += part.results.byte_size();
    preview.results.reserve(rows.size(), bytes);
    for (std::size_t rank = 0; rank < rows.size(); ++rank) {
        const auto [p, i] = result_at[found_at[rank]];
        preview.results.push_back(parts[p].results[i]);
    }
    return preview;
}

void add_figures(const WordTable& table, ReplacePreview& preview) {
    for (std::size_t k = 0; k < preview.rows.size(); ++k) {
        const std::uint64_t count = table.count(preview.rows[k]);
        const std::string_view result = preview.results[k];
        preview.changed_occurrences += count;
        if (result.empty()) {
            ++preview.emptied_words;
            preview.emptied_occurrences += count;
        } else if (!preview.refusal) {
            if (const std::optional<RefusedResult> reason = refused_reason(result))
                preview.refusal = ReplaceRefusal{std::string(table.word(preview.rows[k])), *reason};
        }
    }
}

// Counts the results that are the word of a row the replace leaves alone, in one pass over
// the rows, in parts.
void count_merging(const WordTable& table, ReplacePreview& preview) {
    std::unordered_map<std::string_view, std::uint32_t> result_group;  // result -> its number
    std::vector<std::uint32_t> group_of(preview.rows.size());
    for (std::size_t k = 0; k < preview.rows.size(); ++k) {
        const std::string_view result = preview.results[k];
        if (result.empty()) continue;
        group_of[k] = result_group.emplace(result, result_group.size()).first->second;
    }
    if (result_group.empty()) return;
    std::vector<std::uint8_t> changed(table.row_count(), 0);
    for (const std::uint32_t row : preview.rows) changed[row] = 1;
    const std::size_t parts = parts_for(table.row_count(), kMinRowsPerPart);
    const std::vector<std::size_t> bounds = block_bounds(table.row_count(), parts, 1);
    std::vector<std::vector<std::uint32_t>> met(parts);  // groups whose result is an unchanged row
    run_tasks(parts, [&](std::size_t p) {
        for (std::size_t row = bounds[p]; row < bounds[p + 1]; ++row) {
            if (changed[row]) continue;
            const auto at = result_group.find(table.word(row));
            if (at != result_group.end()) met[p].push_back(at->second);
        }
    });
    std::vector<std::uint8_t> merges(result_group.size(), 0);
    for (const auto& groups : met)
        for (const std::uint32_t g : groups) merges[g] = 1;
    for (std::size_t k = 0; k < preview.rows.size(); ++k)
        if (!preview.results[k].empty() && merges[group_of[k]]) ++preview.merging_words;
}

const char* reason_text(RefusedResult reason) noexcept {
    switch (reason) {
        case RefusedResult::Nul:
            return "a word holding a NUL character";
        case RefusedResult::Tab:
            return "a word holding a tab";
        case RefusedResult::CarriageReturn:
            return "a word holding a carriage return";
        case RefusedResult::LineFeed:
            return "a word holding a line feed";
        case RefusedResult::TooLong:
            break;
    }
    return "a word longer than the longest a list may hold";
}

}  // namespace

std::string refusal_message(const ReplaceRefusal& refusal) {
    return "\"" + refusal.word + "\" would become " + reason_text(refusal.reason);
}

std::uint64_t replace_preview_memory_estimate(std::size_t rows) noexcept {
    // Per row at worst: its number, result bounds, sort head and rank, the changed flag and the
    // result's bytes, twice over while the parts are gathered.
    return std::uint64_t{rows} * 96;
}

ReplacePreview preview_replace(const WordTable& table, const WordPattern& pattern,
                               std::string_view replacement, const std::atomic<bool>* stale) {
    require_memory(replace_preview_memory_estimate(table.row_count()));
    std::vector<ChangedPart> parts = find_changed_in_parts(table, pattern, replacement, stale);
    if (stale && stale->load()) return {};
    ReplacePreview preview = ordered_preview(table, std::move(parts));
    add_figures(table, preview);
    count_merging(table, preview);
    return preview;
}

// Per changed entry its position, the indices of its old and new word and a view of the new
// one; per changed row the words of the step and the counted edit; and the bytes the list
// grows by.
std::uint64_t replace_apply_memory_estimate(const WordTable& table, const ReplacePreview& preview) {
    std::uint64_t growth = 0;
    for (std::size_t k = 0; k < preview.rows.size(); ++k) {
        const std::size_t old_size = table.word(preview.rows[k]).size();
        const std::size_t new_size = preview.results[k].size();
        if (new_size > old_size) growth += (new_size - old_size) * table.count(preview.rows[k]);
    }
    return preview.changed_occurrences * 40 + preview.rows.size() * 96 +
           preview.results.byte_size() * 2 + growth;
}

EditStep apply_replace(WordList& list, const WordTable& table, const ReplacePreview& preview) {
    if (preview.refusal) throw std::logic_error("a refused replace was applied");
    require_memory(replace_apply_memory_estimate(table, preview));
    std::vector<std::string> emptied;
    std::vector<Replacement> replacements;
    for (std::size_t k = 0; k < preview.rows.size(); ++k) {
        std::string word(table.word(preview.rows[k]));
        if (preview.results[k].empty()) {
            emptied.push_back(std::move(word));
        } else {
            replacements.push_back({{std::move(word)}, std::string(preview.results[k])});
        }
    }
    // The remove comes first: done after the replace, it would take out the entries that a
    // result equal to an emptied word had just written.
    if (emptied.empty()) return replace_entries(list, replacements);
    EditStep step = remove_entries(list, emptied);
    if (!replacements.empty()) step.then.push_back(replace_entries(list, replacements));
    return step;
}

}  // namespace tessary
