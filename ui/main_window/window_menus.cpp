// The main window's menus, filled with its actions.
#include "ui/main_window/window_menus.h"

#include <QMenu>
#include <QMenuBar>

#include "ui/main_window/window_actions.h"

namespace tessary {

// Builds the menus from the window's existing actions, so an item shares text, keys and enabled
// state with any button bound to the same action. The bar owns the menus made here, but adding an
// action to a menu leaves its ownership unchanged.
void fill_menu_bar(QMenuBar* bar, const WindowActions& actions) {
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("file_menu");
    file->addActions({actions.browse, actions.save, actions.save_as});
    file->addSeparator();
    file->addAction(actions.refresh);

    QMenu* edit = bar->addMenu("&Edit");
    edit->setObjectName("edit_menu");
    edit->addActions({actions.undo, actions.redo});
    edit->addSeparator();
    edit->addActions({actions.insert, actions.remove, actions.edit});
    edit->addSeparator();
    edit->addActions({actions.copy, actions.select_all, actions.find});

    QMenu* inspect = bar->addMenu("&Inspect");
    inspect->setObjectName("inspect_menu");
    // The vector's order is the menu's order; tools must be filled before this runs.
    for (QAction* tool : actions.tools) inspect->addAction(tool);

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("help_menu");
    help->addActions({actions.show_keys, actions.about});
}

}  // namespace tessary
