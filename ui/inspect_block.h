// The Inspect block of the main window: the buttons that open the tools which look at the list,
// and the factories of those tools' windows.
#pragma once

#include <span>

namespace tessary {

class InspectTool;
class TessaryAnalyzer;

// Each tool's window, made once by the main window on the first press of its button.
InspectTool* make_similar_words_window(TessaryAnalyzer& analyzer);
InspectTool* make_compare_lists_window(TessaryAnalyzer& analyzer);
InspectTool* make_statistics_window(TessaryAnalyzer& analyzer);

struct InspectToolKind {
    const char* title;        // the button's text and the window's title
    const char* button_name;  // the button's object name
    int key;                  // the key that presses the button, anywhere in the main window
    InspectTool* (*make)(TessaryAnalyzer&);
};

// The tools in the order of their buttons.
std::span<const InspectToolKind> inspect_tool_kinds();

}  // namespace tessary
