// InspectTool: window placement, Escape, and the undo keys shared by the Inspect tools.
#include "ui/inspect_tool.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTableView>

#include "ui/tessary_analyzer.h"

namespace tessary {

InspectTool::InspectTool(TessaryAnalyzer& analyzer, const QString& title)
    : QWidget(analyzer.win, Qt::Window), analyzer_(analyzer) {
    setWindowTitle(title);
    // Closing only hides the window, because the main window keeps its pointer to the tool and
    // shows the same one again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The main list's undo and redo, as in the main window; a text entry keeps its own.
    const auto add = [this](const char* keys, bool redo) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, redo] {
            // While a line edit has the focus, these keys must not change the word list behind the
            // user's typing.
            if (qobject_cast<QLineEdit*>(focusWidget()) != nullptr) return;
            if (redo) {
                analyzer_.redo_edit();
            } else {
                analyzer_.undo_edit();
            }
        });
    };
    add("Ctrl+Z", false);
    add("Ctrl+Shift+Z", true);
    add("Ctrl+Y", true);
}

void InspectTool::show_beside_main() {
    // Only the first showing places the window; afterwards it stays wherever the user has moved
    // it.
    if (!placed_) {
        placed_ = true;
        const QRect main = analyzer_.win->frameGeometry();
        QPoint at(main.right() + 8, main.top());
        if (const QScreen* screen = analyzer_.win->screen()) {
            const QRect room = screen->availableGeometry();
            // Beside the main window when it fits, else as far right as the screen allows.
            if (at.x() + width() > room.right())
                at.setX(std::max(room.left(), room.right() - width()));
            // The inner max keeps the upper bound from falling below the lower one when the tool
            // is taller than the screen, as std::clamp needs ordered bounds.
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
        }
        move(at);
    }
    // Showing a hidden window leads to showEvent(), which refreshes the tool; on a visible one it
    // does nothing, and the calls below just bring it forward.
    show();
    raise();
    activateWindow();
}

QTableView* InspectTool::list_view(QAbstractItemModel* model,
                                   QAbstractItemView::SelectionMode selection) {
    // The view has no parent yet, so the caller must place it in a layout or give it one.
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
    // Escape arrives here only if the focused child did not accept it; with a modifier held it is
    // passed on.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InspectTool::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimised
    // window, and need no new computation. Going through notify_tool() keeps a tool's standard
    // exceptions out of Qt's event handling.
    if (!event->spontaneous()) analyzer_.notify_tool(*this);
}

}  // namespace tessary
