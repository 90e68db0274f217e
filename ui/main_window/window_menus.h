// The main window's menu bar: File, Edit, Inspect and Help, each item one of the window's
// actions.
#pragma once

class QMenuBar;

namespace tessary {

struct WindowActions;

void fill_menu_bar(QMenuBar* bar, const WindowActions& actions);

}  // namespace tessary
