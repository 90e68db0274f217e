// WindowActions: the main window's commands as actions, with their keys and tooltips.
#include "ui/main_window/window_actions.h"

#include <QAction>
#include <QWidget>
#include <span>
#include <utility>

#include "ui/main_window/window_keys.h"
#include "ui/shared/undo_keys.h"
#include "ui/tools/tool_kinds.h"

namespace tessary {

namespace {

// Follows a table action's key in its tooltip, e.g. "Insert (Ins, in the table)".
const QString in_the_table = ", in the table";

// An action whose keys work in `scope`: anywhere in the window, or in the table and its
// children. `where` follows the key in the tooltip.
QAction* keyed_action(QWidget* scope, Qt::ShortcutContext context, const QString& text,
                      const QList<QKeySequence>& keys, const QString& where = QString()) {
    auto* action = new QAction(text, scope);
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    if (!keys.isEmpty()) action->setToolTip(tooltip_with_key(text, key_name(keys) + where));
    action->setData(where);
    scope->addAction(action);
    return action;
}

QAction* window_action(QWidget* win, const QString& text, const QList<QKeySequence>& keys) {
    return keyed_action(win, Qt::WindowShortcut, text, keys);
}

QAction* table_action(QWidget* table, const QString& text, const QList<QKeySequence>& keys) {
    return keyed_action(table, Qt::WidgetWithChildrenShortcut, text, keys, in_the_table);
}

// An action whose keys are caught elsewhere and trigger it: the undo keys (ui/shared/undo_keys.h),
// which leave a text entry's own undo alone, and the table's Delete and Backspace
// (table_gestures.h), with any modifier. The action only names them: its own shortcut is bound
// to no widget the focus can be in, so the two never compete for a key.
QAction* named_keys_action(QWidget* win, const QString& text, const QList<QKeySequence>& keys,
                           const QString& where = QString()) {
    auto* action = new QAction(text, win);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setToolTip(tooltip_with_key(text, key_name(keys) + where));
    action->setData(where);
    return action;
}

}  // namespace

WindowActions::WindowActions(QWidget* win, QWidget* table)
    : browse(window_action(win, "Browse Tessary Files", standard_keys(QKeySequence::Open))),
      save(window_action(win, "Save Changes", standard_keys(QKeySequence::Save))),
      save_as(window_action(win, "Save As…", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)})),
      refresh(window_action(win, "Refresh", refresh_keys())),
      undo(named_keys_action(win, "Undo", undo_keys())),
      redo(named_keys_action(win, "Redo", redo_keys())),
      insert(table_action(table, "Insert", {QKeySequence(Qt::Key_Insert)})),
      remove(named_keys_action(win, "Remove",
                               {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)},
                               in_the_table)),
      edit(window_action(win, "Edit", {})),
      copy(table_action(table, "Copy", standard_keys(QKeySequence::Copy))),
      select_all(table_action(table, "Select All", standard_keys(QKeySequence::SelectAll))),
      find(window_action(win, "Find", standard_keys(QKeySequence::Find))),
      show_keys(new QAction("Keys", win)),
      about(new QAction("About", win)) {
    // The button leaves room after its icon.
    browse->setIconText(" Browse Tessary Files");
    const std::pair<QAction*, const char*> names[] = {
        {browse, "browse_action"},
        {save, "save_action"},
        {save_as, "save_as_action"},
        {refresh, "refresh_action"},
        {undo, "undo_action"},
        {redo, "redo_action"},
        {insert, "insert_action"},
        {remove, "remove_action"},
        {edit, "edit_action"},
        {copy, "copy_action"},
        {select_all, "select_all_action"},
        {find, "find_action"},
    };
    for (auto [action, name] : names) action->setObjectName(name);
    for (const InspectToolKind& kind : inspect_tool_kinds()) {
        QAction* tool = window_action(win, kind.title, {QKeySequence(kind.key)});
        // "similar_words_button" opens with "similar_words_action".
        tool->setObjectName(QString(kind.button_name).replace("_button", "_action"));
        tools.push_back(tool);
    }
    set_list_open(false);
}

QString key_scope(const QAction* action) {
    const QString where = action->data().toString();
    return where.startsWith(", ") ? where.mid(2) : where;
}

void WindowActions::set_list_open(bool open) const {
    for (QAction* action :
         {save, save_as, refresh, undo, redo, insert, remove, edit, copy, select_all})
        action->setEnabled(open);
    // A tool whose window is not built keeps its action disabled.
    const std::span<const InspectToolKind> kinds = inspect_tool_kinds();
    for (std::size_t i = 0; i < tools.size(); ++i)
        tools[i]->setEnabled(open && kinds[i].make != nullptr);
}

}  // namespace tessary
