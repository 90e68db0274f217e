// A push button that is a face of a QAction: the action holds the command, the button shows it.
#pragma once

class QAbstractButton;
class QAction;

namespace tessary {

// From now on `button` shows the action's icon text, its tooltip when the action has a key,
// and its enabled state, and a click triggers the action.
void bind_button(QAbstractButton* button, QAction* action);

}  // namespace tessary
