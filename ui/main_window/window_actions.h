// WindowActions: one QAction per command of the main window, holding its text, its keys, its
// tooltip naming the key and its enabled state. The buttons, the keys and the menus all use
// these actions; the window connects each one to its command.
#pragma once

#include <QString>
#include <vector>

class QAction;
class QWidget;

namespace tessary {

struct WindowActions {
    // Makes every action: those for the whole window on `win`, the table's own (Insert, Copy,
    // Select All) on `table`, whose keys work while the focus is in the table. Every
    // action that needs an open list starts disabled.
    WindowActions(QWidget* win, QWidget* table);

    // Enables the commands that need an open list (all but Browse, Find and Help's).
    void set_list_open(bool open) const;

    QAction* browse;
    QAction* save;
    QAction* save_as;
    QAction* refresh;
    QAction* undo;
    QAction* redo;
    QAction* insert;
    QAction* remove;
    QAction* edit;
    QAction* copy;
    QAction* select_all;
    QAction* find;
    std::vector<QAction*> tools;  // in the order of inspect_tool_kinds()
    QAction* show_keys;           // Help: the table of keys
    QAction* about;               // Help: name, version and licences
};

// The place a table action's keys work, as its tooltip and the table of keys name it:
// "in the table", or empty for the whole window.
QString key_scope(const QAction* action);

}  // namespace tessary
