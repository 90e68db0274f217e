// The Help menu's two boxes: the table of keys, made from the window's actions, and About.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tessary {

struct WindowActions;

struct KeyRow {
    QString command;  // the action's text, e.g. "Refresh"
    QString keys;     // every key of it, e.g. "Ctrl+Shift+Z, Ctrl+Y", and where it works
};

// One row per action that has a key, in menu order.
QList<KeyRow> key_rows(const WindowActions& actions);

// The table of keys in a box of its own, titled "Keys".
void show_keys(QWidget* parent, const QList<KeyRow>& rows);

// The program's name and version, and the libraries it is built on with their licences.
QString about_text();
void show_about(QWidget* parent);

}  // namespace tessary
