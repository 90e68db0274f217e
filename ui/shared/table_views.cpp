// The shared set-up of read-only table views.
#include "ui/shared/table_views.h"

#include <QHeaderView>
#include <QTableView>

#include "ui/shared/heading_fit.h"

namespace tessary {

// Holds two independent set-up steps for a table view: one attaches the model and the selection
// rules, the other gives up wrapped text for uniform rows.
void set_up_row_view(QTableView* view, QAbstractItemModel* model,
                     QAbstractItemView::SelectionMode selection) {
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(selection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    keep_headings_whole(view->horizontalHeader());
}

void fix_row_heights(QTableView* view) {
    view->setWordWrap(false);
    QHeaderView* rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Measured once from the view's current font: a 16-pixel font height gives 22-pixel rows.
    rows->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

}  // namespace tessary
