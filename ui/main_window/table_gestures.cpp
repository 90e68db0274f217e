// TableGestures: the main table's keys, double click and right click.
#include "ui/main_window/table_gestures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <utility>

namespace tessary {

// Filters the table's events so that chosen keys and clicks run the owner's commands, while the
// rest pass through to the view untouched. Keys are caught on the view and mouse events on its
// viewport, because Qt delivers them to those two widgets, and hence the filter sits on both.
TableGestures::TableGestures(QTableView* view, QObject* owner, Commands commands)
    : QObject(owner), view_(view), commands_(std::move(commands)) {
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool TableGestures::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            commands_.remove();
            return true;
        }
    }
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                // The y is relative to the viewport, which is what QTableView::rowAt expects; the
                // menu itself needs the global position.
                commands_.row_menu(mouse->position().toPoint().y(),
                                   mouse->globalPosition().toPoint());
                return true;
            }
        }
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            commands_.edit();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tessary
