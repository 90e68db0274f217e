// The read-only table views that the main window and the tools share: whole rows selected,
// nothing edited in place, no row numbers, headings never cut.
#pragma once

#include <QAbstractItemView>

class QAbstractItemModel;
class QTableView;

namespace tessary {

// Shows `model` in `view` as a read-only list of whole rows, selected as `selection` says,
// each column at least as wide as its heading (keep_headings_whole).
void set_up_row_view(QTableView* view, QAbstractItemModel* model,
                     QAbstractItemView::SelectionMode selection);

// One fixed height for every row and no word wrap: the view never measures its rows'
// contents, so a million rows are as quick as a handful.
void fix_row_heights(QTableView* view);

}  // namespace tessary
