// WordTableModel: the table view's read-only adapter over a finished WordTable.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <memory>

#include "engine/word_table_cache.h"

namespace tessary {

// Holds a shared, finished table and converts a cell to text only when the view asks for it,
// so ten million rows cost no more here than ten.
class WordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { WordColumn = 0, LengthColumn = 1, CountColumn = 2, ColumnCount = 3 };

    explicit WordTableModel(QObject* parent = nullptr);

    // Shows `table` (null shows nothing) in place of the previous one.
    void set_table(std::shared_ptr<const WordTable> table);
    const std::shared_ptr<const WordTable>& table() const noexcept { return table_; }

    // The heading text of `column`, e.g. "Word ▲".
    void set_heading(int column, const QString& text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::shared_ptr<const WordTable> table_;
    std::array<QString, ColumnCount> headings_;
};

}  // namespace tessary
