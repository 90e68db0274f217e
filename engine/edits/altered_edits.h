// The counted words of an alteration kept in step with edits of the stored counted words, so
// that an edit with Ignore Case or Remove Non Alpha Chars on does not alter every word again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/counting/word_counting.h"
#include "engine/edits/counted_edits.h"
#include "engine/rules/table_types.h"

namespace tessary {

// Which stored distinct word went where among the altered counted words. The altered words
// stand in the order of their first sources, so `first_source` ascends.
struct AlteredSources {
    // Per stored distinct word: the altered word it alters to, or kDroppedWord.
    std::vector<std::uint32_t> altered_index;
    // Per altered word: the first stored distinct word that alters to it.
    std::vector<std::uint32_t> first_source;
};

// The sources of altered words counted by count_altered, from the `altered_index` it gave.
AlteredSources sources_of(std::vector<std::uint32_t> altered_index, std::size_t altered_count);

// The edit of the altered counted words `altered` (of `options`) that follows `edit` of the
// stored counted words `stored` (as they were before it). `sources` are updated in place to
// the words after both edits.
CountedEdit follow_stored_edit(const CountedWords& stored, const CountedEdit& edit,
                               const CountedWords& altered, const AlterOptions& options,
                               AlteredSources& sources);

}  // namespace tessary
