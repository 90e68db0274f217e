// The main window's keys: their names and the Refresh keys.
#include "ui/main_window/window_keys.h"

namespace tessary {

// Turns key bindings into the text shown in menus and tooltips; key_name uses only the first
// binding, so a list's order decides which key is named.
QString key_name(const QList<QKeySequence>& keys) {
    return keys.isEmpty() ? QString() : keys.first().toString(QKeySequence::NativeText);
}

QString tooltip_with_key(const QString& what, const QString& key) {
    return QString("%1 (%2)").arg(what, key);
}

QList<QKeySequence> standard_keys(QKeySequence::StandardKey key) {
    return QKeySequence::keyBindings(key);
}

QList<QKeySequence> refresh_keys() {
    QList<QKeySequence> keys = standard_keys(QKeySequence::Refresh);
    // Prepending only when F5 is missing avoids a duplicate: Ctrl+R alone becomes F5, Ctrl+R.
    if (!keys.contains(QKeySequence(Qt::Key_F5))) keys.prepend(QKeySequence(Qt::Key_F5));
    return keys;
}

}  // namespace tessary
