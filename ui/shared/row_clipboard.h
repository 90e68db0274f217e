// Copying table rows: the rows as plain text, and the copy of the selected rows to the clipboard.
#pragma once

#include <QList>
#include <QString>

class QTableView;

namespace tessary {

class WordTable;
class WordTableModel;

// One line "word TAB length TAB count" ending in LF for each of `rows`, in table order whatever
// the order of `rows`. The word is the table's whole word, never a shortened display text.
QString rows_as_text(const WordTable& table, QList<int> rows);

// Puts the rows selected in `view`, which shows `model`, on the clipboard as plain text. With
// no row selected the clipboard keeps what it holds.
void copy_selected_rows(const QTableView& view, const WordTableModel& model);

}  // namespace tessary
