// The main window's keys: shortcuts that run the buttons' commands, and tooltips that name them.
#pragma once

namespace tessary {

class TessaryAnalyzer;

// Adds the window's shortcuts (open, save, refresh, find, and Insert and copy in the table) and
// names each key in the tooltip of its control. A key whose button is disabled does nothing.
void install_window_keys(TessaryAnalyzer& app);

}  // namespace tessary
