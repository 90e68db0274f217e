// The main window's keys: how a key is named in a tooltip or a menu, and the keys that are not
// one standard binding.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

namespace tessary {

// The first of `keys` as the desktop writes it in menus, e.g. "Ctrl+O"; empty for no key.
QString key_name(const QList<QKeySequence>& keys);

// "what (key)", the way each control's tooltip names its key.
QString tooltip_with_key(const QString& what, const QString& key);

// The desktop's bindings of a standard key.
QList<QKeySequence> standard_keys(QKeySequence::StandardKey key);

// F5 first, whatever else the desktop binds to Refresh.
QList<QKeySequence> refresh_keys();

}  // namespace tessary
