// The undo and redo keys: shortcuts that leave a text entry's own undo alone.
#include "ui/shared/undo_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>

namespace tessary {

namespace {

// Makes one window-wide shortcut for each key sequence and runs the command unless a QLineEdit has
// the focus at that moment. install_undo_keys passes both key lists through the same helper, so
// undo and redo follow the same rule.
void run_on_keys(QWidget* window, const QObject* owner, const QList<QKeySequence>& keys,
                 const std::function<void()>& command) {
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        // The lambda keeps its own copy of the command. Passing `owner` as the context makes Qt
        // drop the connection when `owner` is destroyed.
        QObject::connect(shortcut, &QShortcut::activated, owner, [command] {
            if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr) command();
        });
    }
}

}  // namespace

QList<QKeySequence> undo_keys() {
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> redo_keys() {
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
}

void install_undo_keys(QWidget* window, const QObject* owner, const std::function<void()>& undo,
                       const std::function<void()>& redo) {
    run_on_keys(window, owner, undo_keys(), undo);
    run_on_keys(window, owner, redo_keys(), redo);
}

}  // namespace tessary
