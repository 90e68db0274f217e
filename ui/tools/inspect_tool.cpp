// InspectTool: window placement, Escape, and the undo keys shared by the Inspect tools.
#include "ui/tools/inspect_tool.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>
#include <exception>
#include <iostream>

#include "ui/tools/tool_host.h"

namespace tessary {

InspectTool::InspectTool(ToolHost& host, const QString& title)
    : QWidget(host.host_window(), Qt::Window), host_(host) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The main list's undo and redo, as in the main window; a text entry keeps its own.
    const auto add = [this](const char* keys, bool redo) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, redo] {
            if (qobject_cast<QLineEdit*>(focusWidget()) != nullptr) return;
            if (redo) {
                host_.redo_edit();
            } else {
                host_.undo_edit();
            }
        });
    };
    add("Ctrl+Z", false);
    add("Ctrl+Shift+Z", true);
    add("Ctrl+Y", true);
}

void InspectTool::follow_table() noexcept {
    try {
        table_refreshed();
    } catch (const std::exception& error) {
        std::cerr << windowTitle().toStdString() << ": " << error.what() << '\n';
    }
}

void InspectTool::show_beside_main() {
    if (!placed_) {
        placed_ = true;
        const QRect main = host_.host_window()->frameGeometry();
        QPoint at(main.right() + 8, main.top());
        if (const QScreen* screen = host_.host_window()->screen()) {
            const QRect room = screen->availableGeometry();
            // Beside the main window when it fits, else as far right as the screen allows.
            if (at.x() + width() > room.right())
                at.setX(std::max(room.left(), room.right() - width()));
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
        move(at);
    }
    show();
    raise();
    activateWindow();
}

QTableView* InspectTool::list_view(QAbstractItemModel* model,
                                   QAbstractItemView::SelectionMode selection) {
    auto* view = new QTableView;
    view->setModel(model);
    view->setSelectionMode(selection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    return view;
}

void InspectTool::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InspectTool::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) follow_table();
}

}  // namespace tessary
