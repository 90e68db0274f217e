// WordTableModel: the table view's read-only adapter over a finished WordTable.
#include "ui/shared/word_table_model.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {

namespace {

const QChar ellipsis(0x2026);

QString from_utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Removes the first `limit` code points of `text` (all of it when it has no more) and gives
// them back. Reads no further than the code point after them.
std::string_view take_prefix(std::string_view& text, std::size_t limit) {
    std::size_t cut = text.size();
    if (text.size() > limit) {  // else no more code points than `limit` (never more than bytes)
        std::size_t code_points = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!is_continuation_byte(text[i]) && code_points++ == limit) {
                cut = i;
                break;
            }
        }
    }
    const std::string_view prefix = text.substr(0, cut);
    text.remove_prefix(cut);
    return prefix;
}

}  // namespace

WordTableModel::WordTableModel(QObject* parent)
    : QAbstractTableModel(parent), headings_{"Word", "Length", "Count"} {}

void WordTableModel::set_table(std::shared_ptr<const WordTable> table) {
    beginResetModel();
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
    return static_cast<int>(std::min(table_->row_count(), int_max));
}

int WordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString WordTableModel::shown_word(std::string_view word) {
    return shortened(word, shown_code_points);
}

QString WordTableModel::shortened(std::string_view word, std::size_t code_points) {
    std::string_view rest = word;
    QString shown = from_utf8(take_prefix(rest, code_points));
    if (!rest.empty()) shown += ellipsis;
    return shown;
}

QVariant WordTableModel::word_tooltip(std::string_view word) {
    std::string_view rest = word;
    take_prefix(rest, shown_code_points);
    if (rest.empty()) return {};  // the cell shows the whole word
    // The length comes first: a plain-text tooltip whose first line looks like a tag is shown
    // as rich text. A word has no spaces to wrap at, so the excerpt is cut into lines.
    QString tip = QString::number(code_point_length(word)) + " characters:";
    rest = word;
    for (std::size_t shown = 0; shown < tooltip_code_points && !rest.empty(); shown += tooltip_line)
        tip += '\n' + from_utf8(take_prefix(rest, tooltip_line));
    if (!rest.empty()) tip += ellipsis;
    return tip;
}

QVariant WordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    const auto i = static_cast<std::size_t>(index.row());
    if (role == Qt::ToolTipRole && index.column() == WordColumn)
        return word_tooltip(table_->word(i));
    if (role != Qt::DisplayRole) return {};
    if (index.column() == WordColumn) return shown_word(table_->word(i));
    const WordRow row = table_->row(i);
    switch (index.column()) {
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace tessary
