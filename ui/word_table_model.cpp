// WordTableModel: the table view's read-only adapter over a finished WordTable.
#include "ui/word_table_model.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tessary {

// Answers the view's questions about size, cells and headings from a shared table, storing no text
// but the headings. set_table replaces the table inside a model reset, so views drop their old
// rows before asking for new ones. Cells are looked up by row number at each call, and nothing
// here changes the table.
WordTableModel::WordTableModel(QObject* parent)
    : QAbstractTableModel(parent), headings_{"Word", "Length", "Count"} {}

void WordTableModel::set_table(std::shared_ptr<const WordTable> table) {
    beginResetModel();
    // The swap leaves the old table in the parameter, so this model's share of it is released only
    // after endResetModel.
    table_.swap(table);
    endResetModel();
}

void WordTableModel::set_heading(int column, const QString& text) {
    if (column < 0 || column >= ColumnCount || headings_[column] == text) return;
    headings_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int WordTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !table_) return 0;
    // The view counts rows in int; a table can never hold more distinct words than that
    // in memory anyway, but clamp rather than wrap.
    constexpr auto int_max = static_cast<std::size_t>(std::numeric_limits<int>::max());
    // With a 32-bit int, 3,000,000,000 rows would be reported as 2,147,483,647.
    return static_cast<int>(std::min(table_->row_count(), int_max));
}

int WordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WordTableModel::data(const QModelIndex& index, int role) const {
    // rowCount() is 0 without a table, so this check also guards the use of table_ below against
    // null.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole) return {};
    const WordRow row = table_->row(static_cast<std::size_t>(index.row()));
    switch (index.column()) {
        case WordColumn:
            // The size is passed along, so the word's bytes need no terminator.
            return QString::fromUtf8(row.word.data(), static_cast<qsizetype>(row.word.size()));
        case LengthColumn:
            return QVariant::fromValue<qulonglong>(row.length);
        case CountColumn:
            return QVariant::fromValue<qulonglong>(row.count);
        default:
            return {};
    }
}

QVariant WordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return headings_[section];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags WordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // ItemNeverHasChildren matches rowCount(), which gives 0 for any valid parent.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace tessary
