// ReplacePreviewModel: the words a replace would change, one a row: "Word", "Becomes" and
// "Count", in the Word order.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <string_view>

#include "engine/inspect/pattern_replace.h"

namespace tessary {

class WordTable;

// Holds the shared preview and the table it was made from, and converts a cell to text only
// when the view asks for it, so a preview of a million words costs no more here than one of ten.
class ReplacePreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { WordColumn = 0, BecomesColumn = 1, CountColumn = 2, ColumnCount = 3 };

    // A longer word shows its first characters and an ellipsis, as in the main table.
    static constexpr std::size_t shown_code_points = 400;
    // What "Becomes" shows for a word that an empty result removes.
    static inline const QString removed_text = QStringLiteral("(removed)");

    explicit ReplacePreviewModel(QObject* parent = nullptr);

    // Shows `preview`, made from `table` (both null: nothing), in place of what was shown.
    void set_preview(std::shared_ptr<const WordTable> table,
                     std::shared_ptr<const ReplacePreview> preview);
    const std::shared_ptr<const WordTable>& table() const noexcept { return table_; }
    const std::shared_ptr<const ReplacePreview>& preview() const noexcept { return preview_; }
    // The shown word of a row.
    std::string_view word(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant display(int row, int column) const;

    std::shared_ptr<const WordTable> table_;
    std::shared_ptr<const ReplacePreview> preview_;
};

}  // namespace tessary
