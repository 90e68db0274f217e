// SimilarFindingsModel: findings as a flat table, text made per painted cell.
#include "ui/tools/similar_words/similar_findings_model.h"

#include <algorithm>
#include <limits>

#include "ui/shared/word_table_model.h"

namespace tessary {

// Serves findings to a view by number: a view row is turned into a finding, the finding into table
// rows, and those into text at the moment a cell is asked for. Narrowing changes only the step
// from view row to finding, so keep choices are stored by finding and survive it. A new set of
// findings drops both the narrowing and the choices, as their numbers belong to the old set. The
// table and the findings are either both set or both null, which lets the other methods test
// findings_ alone.
SimilarFindingsModel::SimilarFindingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SimilarFindingsModel::set_findings(std::shared_ptr<const WordTable> table,
                                        std::shared_ptr<const SimilarFindings> findings) {
    beginResetModel();
    // Either argument being null empties both members: with a table but null findings, table_
    // becomes null here and findings_ follows on the next step.
    table_ = findings ? std::move(table) : nullptr;
    findings_ = table_ ? std::move(findings) : nullptr;
    only_.reset();
    chosen_keep_.clear();
    endResetModel();
}

void SimilarFindingsModel::show_only(std::optional<std::vector<std::uint32_t>> findings) {
    beginResetModel();
    only_ = std::move(findings);
    endResetModel();
}

// Does no range check: the row must be one that rowCount covers.
std::size_t SimilarFindingsModel::finding_at(int row) const {
    const auto at = static_cast<std::size_t>(row);
    return only_ ? (*only_)[at] : at;
}

std::optional<int> SimilarFindingsModel::row_of(std::size_t finding) const {
    if (!findings_ || finding >= findings_->size()) return std::nullopt;
    if (!only_) return static_cast<int>(finding);
    // The binary search relies on only_ being ascending. With only_ holding 2, 5 and 9, finding 5
    // gives row 1, while 6 lands on 9, differs from it and gives no row.
    const auto at = std::lower_bound(only_->begin(), only_->end(), finding);
    if (at == only_->end() || *at != finding) return std::nullopt;
    return static_cast<int>(at - only_->begin());
}

std::uint32_t SimilarFindingsModel::keep_row(std::size_t finding) const {
    const auto chosen = chosen_keep_.find(finding);
    // Until the user chooses, the first word in the engine's order is the keep word. The caller
    // must have checked that there are findings and that the number is in range.
    return chosen != chosen_keep_.end() ? chosen->second : findings_->words_of(finding)[0];
}

void SimilarFindingsModel::choose_keep(std::size_t finding, std::size_t word) {
    if (!findings_ || finding >= findings_->size()) return;
    const auto words = findings_->words_of(finding);
    if (word >= words.size()) return;
    chosen_keep_[finding] = words[word];
    // A finding that Find has hidden has no row to repaint, yet its choice is stored and
    // keep_changed is still sent. The Count column is left out because the total does not depend
    // on which word is kept.
    if (const std::optional<int> row = row_of(finding))
        emit dataChanged(index(*row, KeepColumn), index(*row, OthersColumn));
    emit keep_changed(finding);
}

QString SimilarFindingsModel::shown(std::string_view word) {
    return WordTableModel::shortened(word, shown_code_points);
}

QString SimilarFindingsModel::shown_row(std::uint32_t row) const {
    const QString word = shown(table_->word(row));
    return findings_->found_in_reference(row) ? word + found_mark : word;
}

int SimilarFindingsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !findings_) return 0;
    // Qt numbers rows with int, so a larger count is capped instead of wrapping to a negative one.
    return static_cast<int>(std::min<std::size_t>(only_ ? only_->size() : findings_->size(),
                                                  std::numeric_limits<int>::max()));
}

int SimilarFindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SimilarFindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !findings_) return {};
    const std::size_t finding = finding_at(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == CountColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case KeepColumn:
            return word_with_count(keep_row(finding));
        case OthersColumn:
            return others_text(finding);
        case CountColumn:
            return QVariant::fromValue<qulonglong>(finding_total(*table_, *findings_, finding));
        default:
            return {};
    }
}

QVariant SimilarFindingsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case KeepColumn:
            return QStringLiteral("Keep");
        case OthersColumn:
            return QStringLiteral("Other Words");
        case CountColumn:
            return QStringLiteral("Count");
        default:
            return {};
    }
}

QString SimilarFindingsModel::word_with_count(std::uint32_t row) const {
    return shown_row(row) + QStringLiteral(" (") + QString::number(table_->row(row).count) +
           QLatin1Char(')');
}

QString SimilarFindingsModel::others_text(std::size_t finding) const {
    const std::uint32_t keep = keep_row(finding);
    QString text;
    int named = 0;
    for (const std::uint32_t row : findings_->words_of(finding)) {
        if (row == keep) continue;
        // The test uses the count before this word, so the ellipsis replaces the ninth other word:
        // a finding of ten words names eight others and then ends in ", …". Stopping here also
        // bounds the cost of painting a very large finding.
        if (named++ == shown_others) return text + QStringLiteral(", \u2026");
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += word_with_count(row);
    }
    return text;
}

}  // namespace tessary
