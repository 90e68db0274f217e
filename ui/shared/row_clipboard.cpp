// Copying table rows: the rows as plain text, and the copy of the selected rows to the clipboard.
#include "ui/shared/row_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <exception>
#include <iostream>

#include "engine/table/word_table_cache.h"
#include "ui/shared/word_table_model.h"

namespace tessary {

QString rows_as_text(const WordTable& table, QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    QString text;
    for (const int index : rows) {
        if (index < 0 || static_cast<std::size_t>(index) >= table.row_count()) continue;
        const WordRow row = table.row(static_cast<std::size_t>(index));
        text += QString::fromUtf8(row.word.data(), static_cast<qsizetype>(row.word.size()));
        text += '\t' + QString::number(row.length) + '\t' + QString::number(row.count) + '\n';
    }
    return text;
}

void copy_selected_rows(const QTableView& view, const WordTableModel& model) {
    // Called from a key press: nothing may escape into the event loop.
    try {
        const std::shared_ptr<const WordTable>& table = model.table();
        if (!table || !view.selectionModel()) return;
        QList<int> rows;
        for (const QModelIndex& index : view.selectionModel()->selectedRows()) rows << index.row();
        if (rows.isEmpty()) return;
        QGuiApplication::clipboard()->setText(rows_as_text(*table, rows));
    } catch (const std::exception& error) {
        std::cerr << "Copy: " << error.what() << '\n';
    }
}

}  // namespace tessary
