// FindingWordsModel: one finding's words with their counts, read from the findings' model.
#include "ui/tools/similar_words/finding_words_model.h"

#include <QFont>

#include "ui/tools/similar_words/similar_findings_model.h"

namespace tessary {

// Presents one finding as a two-column table while storing nothing but that finding's number;
// words, counts and marks are read from the findings model at each call. show_finding chooses the
// number and resets the view, after which rowCount and data look the words up by it. Two
// connections keep this in step with the findings: a reset clears the number, a changed keep word
// repaints the rows. The findings model is held by reference and must stay alive while this one is
// in use.
FindingWordsModel::FindingWordsModel(SimilarFindingsModel& findings, QObject* parent)
    : QAbstractTableModel(parent), findings_(findings) {
    // Clears before the reset, while the old findings are still in place, because the number could
    // mean another finding in the new set. Narrowing by Find resets that model too, so it also
    // empties this list.
    connect(&findings_, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { show_finding(std::nullopt); });
    connect(&findings_, &SimilarFindingsModel::keep_changed, this, [this](std::size_t finding) {
        if (finding_ == finding && rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    });
}

void FindingWordsModel::show_finding(std::optional<std::size_t> finding) {
    // A number past the end counts as none, so rowCount and data can use finding_ without checking
    // its range.
    if (finding && (!findings_.findings() || *finding >= findings_.findings()->size()))
        finding.reset();
    if (finding == finding_) return;
    beginResetModel();
    finding_ = finding;
    endResetModel();
}

int FindingWordsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !finding_) return 0;
    return static_cast<int>(findings_.findings()->words_of(*finding_).size());
}

int FindingWordsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FindingWordsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !finding_) return {};
    const std::uint32_t row =
        findings_.findings()->words_of(*finding_)[static_cast<std::size_t>(index.row())];
    // Compares table rows, not positions: a newly chosen keep word stays at its place in the list
    // and only the mark moves.
    const bool keep = row == findings_.keep_row(*finding_);
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == CountColumn)
                return QVariant::fromValue<qulonglong>(findings_.table()->row(row).count);
            return (keep ? keep_mark : QString()) + findings_.shown_row(row);
        case Qt::FontRole:
            if (keep) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == CountColumn)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            return {};
        default:
            return {};
    }
}

QVariant FindingWordsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == WordColumn) return QStringLiteral("Word");
    if (section == CountColumn) return QStringLiteral("Count");
    return {};
}

}  // namespace tessary
