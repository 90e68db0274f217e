// ReplacePreviewModel: the changed words of a replace preview, shown on demand.
#include "ui/tools/replace/replace_preview_model.h"

#include <QFont>
#include <algorithm>
#include <climits>
#include <utility>

#include "engine/table/word_table_cache.h"
#include "ui/shared/word_table_model.h"

namespace tessary {

// Turns a finished replace preview into table cells without copying its words: the model shares
// ownership of the word table and the preview, and looks a cell up when the view asks for it.
// Model row k is entry k of the preview's parallel rows and results, where rows[k] is the word's
// row in the table and results[k] its new text. The accessors rely on set_preview() leaving both
// pointers set or both null, so a test of the preview alone also covers the table.
ReplacePreviewModel::ReplacePreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReplacePreviewModel::set_preview(std::shared_ptr<const WordTable> table,
                                      std::shared_ptr<const ReplacePreview> preview) {
    beginResetModel();
    // Both or neither: without a preview the table is let go, and without a table the next line
    // drops the preview, so table_ has to be assigned first.
    table_ = preview ? std::move(table) : nullptr;
    preview_ = table_ ? std::move(preview) : nullptr;
    endResetModel();
}

// The caller makes sure that a preview is set and that row is below rowCount(); neither is checked
// here.
std::string_view ReplacePreviewModel::word(int row) const {
    return table_->word(preview_->rows[static_cast<std::size_t>(row)]);
}

int ReplacePreviewModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !preview_) return 0;
    // Qt counts rows in int, so a larger preview shows its first INT_MAX rows instead of a wrapped
    // count.
    return static_cast<int>(std::min<std::size_t>(preview_->changed_words(), INT_MAX));
}

int ReplacePreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ReplacePreviewModel::display(int row, int column) const {
    const auto k = static_cast<std::size_t>(row);
    switch (column) {
        case WordColumn:
            return WordTableModel::shortened(word(row), shown_code_points);
        case BecomesColumn: {
            const std::string_view result = preview_->results[k];
            if (result.empty()) return removed_text;
            return WordTableModel::shortened(result, shown_code_points);
        }
        default:
            return QString::number(table_->count(preview_->rows[k]));
    }
}

QVariant ReplacePreviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !preview_ || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole) return display(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() == CountColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    // Italics tell the removal note from a word that really becomes the text "(removed)".
    if (role == Qt::FontRole && index.column() == BecomesColumn &&
        preview_->results[static_cast<std::size_t>(index.row())].empty()) {
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    return {};
}

QVariant ReplacePreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case WordColumn:
            return QStringLiteral("Word");
        case BecomesColumn:
            return QStringLiteral("Becomes");
        default:
            return QStringLiteral("Count");
    }
}

}  // namespace tessary
