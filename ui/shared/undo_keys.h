// The undo and redo keys of the main list, which the main window and every tool window share.
#pragma once

#include <QKeySequence>
#include <QList>
#include <functional>

class QObject;
class QWidget;

namespace tessary {

QList<QKeySequence> undo_keys();  // Ctrl+Z
QList<QKeySequence> redo_keys();  // Ctrl+Shift+Z, Ctrl+Y

// Runs `undo` and `redo` on their keys anywhere in `window` but in a text entry, which keeps
// its own undo of typing: an entry claims these keys for itself, and the check covers any
// binding it leaves. The keys do nothing once `owner`, which the commands belong to, is gone.
void install_undo_keys(QWidget* window, const QObject* owner, const std::function<void()>& undo,
                       const std::function<void()>& redo);

}  // namespace tessary
