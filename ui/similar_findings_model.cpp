// SimilarFindingsModel: findings as a two-level tree, text made per painted cell.
#include "ui/similar_findings_model.h"

#include <QFont>
#include <algorithm>
#include <limits>

#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

// Serves findings as top-level rows and their words as child rows, with the internal id telling
// the two levels apart. set_findings installs the table and the findings together, and word rows
// reach their text and count through table row numbers. The keep word of a finding is its first
// word until choose_keep records another. That choice feeds the finding's summary text as well as
// the star and bold font of the word row, so a change has to be announced on both levels.
constexpr quintptr kFindingRow = 0;  // the internal id of a finding's row; a word's is finding+1
const QString kKeepMark = QStringLiteral("\u2605 ");  // a star before the keep word

// Qt counts rows in int, so a larger size is capped at the int maximum instead of wrapping to a
// negative count.
int clamped(std::size_t n) {
    return static_cast<int>(std::min<std::size_t>(n, std::numeric_limits<int>::max()));
}

}  // namespace

SimilarFindingsModel::SimilarFindingsModel(QObject* parent) : QAbstractItemModel(parent) {}

void SimilarFindingsModel::set_findings(std::shared_ptr<const WordTable> table,
                                        std::shared_ptr<const SimilarFindings> findings) {
    beginResetModel();
    // Both pointers are kept or neither is: null findings drop the table, and a null table then
    // drops the findings. The other methods can therefore test findings_ alone before they use
    // table_.
    table_ = findings ? std::move(table) : nullptr;
    findings_ = table_ ? std::move(findings) : nullptr;
    // Choices are keyed by finding number, so old ones would attach themselves to unrelated
    // findings in the new set.
    chosen_keep_.clear();
    endResetModel();
}

// Gives the finding number for an index on either level, and -1 when the index is invalid or there
// are no findings.
int SimilarFindingsModel::finding_of(const QModelIndex& index) const {
    if (!index.isValid() || !findings_) return -1;
    if (index.internalId() == kFindingRow) return index.row();
    return static_cast<int>(index.internalId() - 1);
}

// Returns a table row, not a position within the finding. Without a recorded choice it reads the
// first word, so the finding must have at least one.
std::uint32_t SimilarFindingsModel::keep_row(std::size_t finding) const {
    const auto chosen = chosen_keep_.find(finding);
    return chosen != chosen_keep_.end() ? chosen->second : findings_->words_of(finding)[0];
}

bool SimilarFindingsModel::choose_keep(const QModelIndex& index) {
    if (!index.isValid() || !findings_ || index.internalId() == kFindingRow) return false;
    const auto finding = static_cast<std::size_t>(index.internalId() - 1);
    chosen_keep_[finding] = findings_->words_of(finding)[static_cast<std::size_t>(index.row())];
    const QModelIndex finding_index = this->index(static_cast<int>(finding), 0);
    // The finding's own row changes because its text starts with the keep word.
    emit dataChanged(finding_index, finding_index.siblingAtColumn(CountColumn));
    const int words = rowCount(finding_index);
    // All the word rows are refreshed, since the star and bold font leave one row and appear on
    // another. `index` is itself one of these rows, so `words` is at least 1.
    emit dataChanged(this->index(0, 0, finding_index),
                     this->index(words - 1, CountColumn, finding_index));
    return true;
}

QModelIndex SimilarFindingsModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    if (!parent.isValid()) return createIndex(row, column, kFindingRow);
    // A word row stores its finding's number plus one, which keeps finding 0 distinct from
    // kFindingRow: words of finding 0 carry 1, words of finding 4 carry 5.
    return createIndex(row, column, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex SimilarFindingsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kFindingRow) return {};
    // Undoes the plus one from index(): id 5 leads back to finding row 4. The parent is given in
    // column 0, the only column that rowCount() lets have children.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kFindingRow);
}

int SimilarFindingsModel::rowCount(const QModelIndex& parent) const {
    if (!findings_) return 0;
    if (!parent.isValid()) return clamped(findings_->size());
    if (parent.internalId() != kFindingRow || parent.column() != 0) return 0;
    return clamped(findings_->words_of(static_cast<std::size_t>(parent.row())).size());
}

int SimilarFindingsModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant SimilarFindingsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !findings_) return {};
    const bool finding_row = index.internalId() == kFindingRow;
    const std::size_t finding =
        finding_row ? static_cast<std::size_t>(index.row()) : index.internalId() - 1;
    // For a finding's row the 0 is only a filler; every use of `row` below is limited to word
    // rows.
    const std::uint32_t row =
        finding_row ? 0 : findings_->words_of(finding)[static_cast<std::size_t>(index.row())];
    const bool keep = !finding_row && row == keep_row(finding);
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == CountColumn) {
                return QVariant::fromValue<qulonglong>(
                    finding_row ? finding_total(*table_, *findings_, finding)
                                : table_->row(row).count);
            }
            if (finding_row) return finding_text(finding);
            return keep ? kKeepMark + shown(table_->word(row)) : shown(table_->word(row));
        case Qt::TextAlignmentRole:
            if (index.column() == CountColumn)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
            return {};
        case Qt::FontRole:
            if (keep) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
    }
}

QVariant SimilarFindingsModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == WordsColumn) return QStringLiteral("Words");
    if (section == CountColumn) return QStringLiteral("Count");
    return {};
}

QString SimilarFindingsModel::finding_text(std::size_t finding) const {
    // The keep word first, then the others in their order.
    const std::uint32_t keep = keep_row(finding);
    QString text = word_text(keep, true);
    // Starts at 1 because the keep word is already in the text. If shown_words were 3, the keep
    // word and two others would be named, and a third other word would become the ellipsis.
    int named = 1;
    for (const std::uint32_t row : findings_->words_of(finding)) {
        if (row == keep) continue;
        if (named++ == shown_words) {
            text += QStringLiteral(", \u2026");
            break;
        }
        text += QStringLiteral(", ") + word_text(row, false);
    }
    return text;
}

QString SimilarFindingsModel::word_text(std::uint32_t row, bool keep) const {
    const QString word = shown(table_->word(row)) + QStringLiteral(" (") +
                         QString::number(table_->row(row).count) + QLatin1Char(')');
    return keep ? kKeepMark + word : word;
}

QString SimilarFindingsModel::shown(std::string_view word) const {
    std::size_t code_points = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Only bytes that start a code point are counted, so the cut never splits a character.
        // With a limit of 2, "abc" stops at byte 2 and gives "ab" plus the ellipsis, while "ab"
        // ends the loop and is returned whole.
        if (!is_continuation_byte(word[i]) && code_points++ == shown_code_points) {
            return QString::fromUtf8(word.data(), static_cast<qsizetype>(i)) + QChar(0x2026);
        }
    }
    return QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
}

}  // namespace tessary
