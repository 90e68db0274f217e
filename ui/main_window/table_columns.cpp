// The table's columns and categories: model indexes, headings and filters.
#include "ui/main_window/table_columns.h"

#include <stdexcept>
#include <string_view>

#include "engine/rules/word_table.h"
#include "ui/shared/word_table_model.h"

namespace tessary {

// Translates between the sort column enum, the table model's column numbers and the words shown to
// a person. A heading click arrives through column_at, and sorting goes back through column_index
// and column_heading. The index mappings are inverses for Word, Length and Count but part at the
// edges: column_at answers None where column_index throws.
QString column_heading(SortColumn column) {
    const std::string_view name = column_name(column);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

int column_index(SortColumn column) {
    switch (column) {
        case SortColumn::Word:
            return WordTableModel::WordColumn;
        case SortColumn::Length:
            return WordTableModel::LengthColumn;
        case SortColumn::Count:
            return WordTableModel::CountColumn;
        case SortColumn::None:
            break;
    }
    // The None case breaks out of the switch to reach this throw, so a caller with no sort column
    // must check before asking, as sort_tree_view does.
    throw std::invalid_argument("no column selected");
}

SortColumn column_at(int index) {
    switch (index) {
        case WordTableModel::WordColumn:
            return SortColumn::Word;
        case WordTableModel::LengthColumn:
            return SortColumn::Length;
        case WordTableModel::CountColumn:
            return SortColumn::Count;
        default:
            return SortColumn::None;
    }
}

CategoryFilter category_of(const std::string& filter) {
    if (filter == "all") return CategoryFilter::All;
    if (filter == "alpha") return CategoryFilter::Alpha;
    if (filter == "non alpha") return CategoryFilter::NonAlpha;
    throw std::invalid_argument("unknown category filter: " + filter);
}

}  // namespace tessary
