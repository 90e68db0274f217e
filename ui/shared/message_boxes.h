// The message boxes that the main window and the tools share.
#pragma once

#include <QString>

class QWidget;

namespace tessary {

// A Yes/No question over `parent`: Yes is the default, Escape or closing the box answers No.
// The normal cursor shows over its buttons even in the middle of long work.
bool ask_yes_no(QWidget* parent, const QString& title, const QString& message);

}  // namespace tessary
