// InspectTool: window placement, Escape, and the undo keys shared by the Inspect tools.
#include "ui/tools/inspect_tool.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <exception>
#include <iostream>

#include "ui/shared/table_views.h"
#include "ui/shared/undo_keys.h"
#include "ui/tools/tool_host.h"

namespace tessary {

// Gives the Inspect tools their common window behaviour: placement beside the main window, closing
// on Escape, undo and redo of the main list, and helpers for lists and buttons. Closing hides the
// window without deleting it, so its contents and position last. Showing it leads through
// showEvent to follow_table, which calls the tool's own table_refreshed.
InspectTool::InspectTool(ToolHost& host, const QString& title)
    : QWidget(host.host_window(), Qt::Window), host_(host) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The main list's undo and redo, on the main window's keys.
    install_undo_keys(
        this, this, [this] { host_.undo_edit(); }, [this] { host_.redo_edit(); });
}

// Being noexcept, it would end the program if an exception escaped, so a failed refresh is logged
// instead.
void InspectTool::follow_table() noexcept {
    try {
        table_refreshed();
    } catch (const std::exception& error) {
        std::cerr << windowTitle().toStdString() << ": " << error.what() << '\n';
    }
}

void InspectTool::show_beside_main() {
    // Placed on the first call only; later calls keep the position the user gave it.
    if (!placed_) {
        placed_ = true;
        const QRect main = host_.host_window()->frameGeometry();
        QPoint at(main.right() + 8, main.top());
        if (const QScreen* screen = host_.host_window()->screen()) {
            const QRect room = screen->availableGeometry();
            // Beside the main window when it fits, else as far right as the screen allows.
            if (at.x() + width() > room.right())
                at.setX(std::max(room.left(), room.right() - width()));
            // std::clamp needs an upper bound not below the lower one, which the max ensures for a
            // window taller than the screen.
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
    // Has no parent yet; the layout the caller adds it to provides one.
    auto* view = new QTableView;
    set_up_row_view(view, model, selection);
    fix_row_heights(view);
    return view;
}

QPushButton* InspectTool::add_button(QBoxLayout* row, const char* text, const char* name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    row->addWidget(button);
    return button;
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
    // Spontaneous events come from the window system, such as a restore after minimizing, and skip
    // the refresh.
    if (!event->spontaneous()) follow_table();
}

}  // namespace tessary
