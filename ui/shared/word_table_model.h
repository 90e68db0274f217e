// WordTableModel: the table view's read-only adapter over a finished WordTable.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/table/word_table_cache.h"

namespace tessary {

// Holds a shared, finished table and converts a cell to text only when the view asks for it,
// so ten million rows cost no more here than ten.
//
// A word may be 131,072 characters long, and the view lays out a cell's whole text before it
// elides it, on every repaint. So the Word column shows a long word shortened to its first
// `shown_code_points` characters and an ellipsis, and its tooltip shows a longer excerpt with
// the length. The Length column gives the whole word's length, and every command reads its
// word from the table, never from this text.
class WordTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { WordColumn = 0, LengthColumn = 1, CountColumn = 2, ColumnCount = 3 };

    // More than a cell of the widest screen shows; a longer word is shortened.
    static constexpr std::size_t shown_code_points = 400;
    // A shortened word's tooltip: its length, then this excerpt, in lines of tooltip_line.
    static constexpr std::size_t tooltip_code_points = 1024;
    static constexpr std::size_t tooltip_line = 64;
    // `word`'s first `code_points` code points, and an ellipsis when it has more: how every
    // list of words in the window shortens a long one.
    static QString shortened(std::string_view word, std::size_t code_points);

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
    static QString shown_word(std::string_view word);
    static QVariant word_tooltip(std::string_view word);

    std::shared_ptr<const WordTable> table_;
    std::array<QString, ColumnCount> headings_;
};

}  // namespace tessary
