// ComparePartModel: the words of one part of a list comparison, shown on demand.
#include "ui/compare_part_model.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace tessary {
namespace {

// The word cut after `limit` code points, with an ellipsis when it was longer.
QString shortened(std::string_view word, std::size_t limit) {
    std::size_t code_points = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a code point. In
        // "é" (C3 A9) only C3 counts, so a cut never splits a character.
        const bool starts_code_point = (static_cast<unsigned char>(word[i]) & 0xC0) != 0x80;
        // The counter is compared before it grows, so the cut comes at the first code point past
        // the limit. With limit 2, "aéb" stops at byte 3 and gives "aé…", while "aé" runs to the
        // end and stays whole.
        if (starts_code_point && code_points++ == limit) {
            return QString::fromUtf8(word.data(), static_cast<qsizetype>(i)) + QChar(0x2026);
        }
    }
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

}  // namespace

ComparePartModel::ComparePartModel(QObject* parent) : QAbstractTableModel(parent) {}

void ComparePartModel::set_part(std::shared_ptr<const ListComparison> comparison,
                                const ComparedPart* part) {
    beginResetModel();
    comparison_ = std::move(comparison);
    // `part` is a bare pointer, kept usable by holding the comparison that owns it; without a
    // comparison it is dropped, and the model is empty.
    part_ = comparison_ ? part : nullptr;
    endResetModel();
}

std::string_view ComparePartModel::word(int row) const {
    // No check is made here: a part must be set and `row` must be within its words, which data()
    // ensures first.
    return part_->words.words[static_cast<std::size_t>(row)];
}

int ComparePartModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || part_ == nullptr) return 0;
    // Qt counts rows in int, so a larger part is capped at INT_MAX instead of wrapping to a
    // negative count.
    return static_cast<int>(std::min<std::size_t>(part_->distinct(), INT_MAX));
}

int ComparePartModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ComparePartModel::data(const QModelIndex& index, int role) const {
    // An index kept from before a reset may point past the new part's rows, so the row is checked
    // before the vectors are read.
    if (!index.isValid() || part_ == nullptr || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole) {
        if (index.column() == WordColumn) return shortened(word(index.row()), shown_code_points);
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
