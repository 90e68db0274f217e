// ask_yes_no_box: the Yes/No question of a window, Yes the default and Escape meaning No.
#pragma once

#include <QString>

class QWidget;

namespace tessary {

// Asks `message` in a box titled `title` over `parent`, with the arrow cursor meanwhile;
// true means Yes.
bool ask_yes_no_box(QWidget* parent, const QString& title, const QString& message);

}  // namespace tessary
