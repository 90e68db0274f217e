// The main window's keys: shortcuts that run the buttons' commands, and tooltips that name them.
#pragma once

class QWidget;

namespace tessary {

class MainWindowForm;

// Adds the window's shortcuts (open, save, refresh, find, and Insert and copy in the table) and
// names each key in the tooltip of its control. A key whose button is disabled does nothing.
void install_window_keys(QWidget* win, const MainWindowForm& form);

}  // namespace tessary
