// The Inspect tools' table: titles, buttons and keys.
#include "ui/tools/tool_kinds.h"

#include <Qt>
#include <array>

namespace tessary {

// Hands out a view of one static table that ties each tool's button and key to its window's
// factory.
std::span<const InspectToolKind> inspect_tool_kinds() {
    // Static, because the returned span owns nothing; a size above the rows listed would leave
    // entries with a null factory.
    static const std::array<InspectToolKind, 5> kinds{{
        {"Similar Words", "similar_words_button", Qt::Key_F7, make_similar_words_window},
        {"Compare Lists", "compare_lists_button", Qt::Key_F8, make_compare_lists_window},
        {"Statistics", "statistics_button", Qt::Key_F9, make_statistics_window},
        {"Rules", "rules_button", Qt::Key_F10, make_rules_window},
        {"Replace", "replace_button", Qt::Key_F11, make_replace_window},
    }};
    return kinds;
}

}  // namespace tessary
