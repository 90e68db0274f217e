// The Inspect tools in the order of their buttons: each one's title, button, key and the factory
// of its window.
#pragma once

#include <span>

namespace tessary {

class InspectTool;
class ToolHost;

// Each tool's window, made once by the main window on the first press of its button.
InspectTool* make_similar_words_window(ToolHost& host);
InspectTool* make_compare_lists_window(ToolHost& host);
InspectTool* make_statistics_window(ToolHost& host);
InspectTool* make_rules_window(ToolHost& host);
InspectTool* make_replace_window(ToolHost& host);

struct InspectToolKind {
    const char* title;        // the button's text and the window's title
    const char* button_name;  // the button's object name
    int key;                  // the key that presses the button, anywhere in the main window
    InspectTool* (*make)(ToolHost&);
};

// The tools in the order of their buttons.
std::span<const InspectToolKind> inspect_tool_kinds();

}  // namespace tessary
