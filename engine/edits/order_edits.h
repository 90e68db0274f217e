// A sort order kept in step with an edit of the counted words, without sorting them again.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/edits/counted_edits.h"
#include "engine/orders/word_orders.h"

namespace tessary {

// The ascending order `old` (with its ties) after `edit` of the counted words; `counted` are
// the words after it. The kept words stay in their order; the added ones go where their key
// and index place them. The result goes to `out`, whose buffers are reused; `out` may also
// hold `old` and `old_ties` themselves, for an edit in place.
void reorder_after_edit(const std::vector<std::uint32_t>& old, const TieFlags& old_ties,
                        const CountedEdit& edit, SortColumn column, const CountedWords& counted,
                        AscendingOrder& out);

}  // namespace tessary
