// bind_button: keeps a button in step with its action.
#include "ui/shared/action_button.h"

#include <QAbstractButton>
#include <QAction>

namespace tessary {

namespace {

void show_action(QAbstractButton* button, const QAction* action) {
    button->setText(action->iconText());
    // An action's tooltip falls back to its text; a button without a key keeps none.
    if (!action->shortcut().isEmpty()) button->setToolTip(action->toolTip());
    button->setEnabled(action->isEnabled());
}

}  // namespace

void bind_button(QAbstractButton* button, QAction* action) {
    show_action(button, action);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { show_action(button, action); });
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

}  // namespace tessary
