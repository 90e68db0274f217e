// Headings kept whole: a table's columns widen when a heading, with the sort arrow in its text,
// needs more room than the width the table gave the column, and go back to that width when
// it fits again.
#pragma once

class QHeaderView;

namespace tessary {

// From now on, every section of `header` (but those that stretch or size to their contents)
// is at least as wide as its heading needs in the header's style, and otherwise as wide as
// it was last set, by the code or the user. Follows the model's heading changes and resets;
// the header's model must be set first.
void keep_headings_whole(QHeaderView* header);

}  // namespace tessary
