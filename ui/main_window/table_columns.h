// The table's columns and categories as the window's controls name them: a column's index in
// the table model, its heading, and the category filter of a "Filter By" choice.
#pragma once

#include <QString>
#include <string>

#include "engine/rules/table_types.h"

namespace tessary {

// The model column that shows `column`; SortColumn::None has none and throws.
int column_index(SortColumn column);

// The sort column of the model column `index`; SortColumn::None for any other index.
SortColumn column_at(int index);

// The heading of `column` without a sort arrow: "Word", "Length" or "Count".
QString column_heading(SortColumn column);

// The filter of a "Filter By" choice: "all", "alpha" or "non alpha"; anything else throws.
CategoryFilter category_of(const std::string& filter);

}  // namespace tessary
