// ComparePartModel: the words of one part of a list comparison, shown on demand.
#include "ui/tools/compare_lists/compare_part_model.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "ui/shared/word_table_model.h"

namespace tessary {

// Serves one part of a comparison to a table view, making a cell's text when data is asked for it.
// set_part swaps the shared comparison and the part inside it together, and the other methods read
// through that pair. Without a part the table has no rows.
ComparePartModel::ComparePartModel(QObject* parent) : QAbstractTableModel(parent) {}

void ComparePartModel::set_part(std::shared_ptr<const ListComparison> comparison,
                                const ComparedPart* part) {
    beginResetModel();
    comparison_ = std::move(comparison);
    // A part without its comparison would have no owner here, so it is dropped.
    part_ = comparison_ ? part : nullptr;
    endResetModel();
}

// Checks nothing: a part must be set and `row` must lie within it.
std::string_view ComparePartModel::word(int row) const {
    return part_->words.words[static_cast<std::size_t>(row)];
}

int ComparePartModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || part_ == nullptr) return 0;
    // Qt counts rows in int, so a part of 3,000,000,000 words shows its first 2,147,483,647.
    return static_cast<int>(std::min<std::size_t>(part_->distinct(), INT_MAX));
}

int ComparePartModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ComparePartModel::data(const QModelIndex& index, int role) const {
    // This check is what lets word and the counts be indexed unchecked below.
    if (!index.isValid() || part_ == nullptr || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole) {
        if (index.column() == WordColumn)
            return WordTableModel::shortened(word(index.row()), shown_code_points);
        return QString::number(part_->words.counts[row]);
    }
    if (role == Qt::TextAlignmentRole && index.column() == CountColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant ComparePartModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == WordColumn ? QString("Word") : QString("Count");
}

}  // namespace tessary
