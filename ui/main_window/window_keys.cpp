// The main window's keys: shortcuts that run the buttons' commands, and tooltips that name them.
#include "ui/main_window/window_keys.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QList>
#include <QShortcut>
#include <QString>

#include "ui/main_window/tessary_analyzer.h"
#include "ui/shared/row_clipboard.h"
#include "ui/tools/tool_kinds.h"

namespace tessary {

namespace {

// The key as the desktop writes it in menus, e.g. "Ctrl+O".
QString key_name(const QList<QKeySequence>& keys) {
    return keys.isEmpty() ? QString() : keys.first().toString(QKeySequence::NativeText);
}

void name_key_in_tooltip(QWidget* control, const QString& what, const QString& key) {
    control->setToolTip(QString("%1 (%2)").arg(what, key));
}

// A key that presses `button`: the button's own command runs, with its questions and errors,
// and nothing happens while the button is disabled.
void press_on_key(const QList<QKeySequence>& keys, QWidget* scope, Qt::ShortcutContext context,
                  QAbstractButton* button, const QString& where = QString()) {
    auto* shortcut = new QShortcut(scope);
    shortcut->setKeys(keys);
    shortcut->setContext(context);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    name_key_in_tooltip(button, button->text().trimmed(), key_name(keys) + where);
}

QList<QKeySequence> standard(QKeySequence::StandardKey key) {
    return QKeySequence::keyBindings(key);
}

}  // namespace

void install_window_keys(TessaryAnalyzer& app) {
    QWidget* win = app.win;
    press_on_key(standard(QKeySequence::Open), win, Qt::WindowShortcut, app.browse_button);
    press_on_key(standard(QKeySequence::Save), win, Qt::WindowShortcut, app.save_changes_button);
    // F5 everywhere, whatever else the desktop binds to Refresh.
    QList<QKeySequence> refresh = standard(QKeySequence::Refresh);
    if (!refresh.contains(QKeySequence(Qt::Key_F5))) refresh.prepend(QKeySequence(Qt::Key_F5));
    press_on_key(refresh, win, Qt::WindowShortcut, app.refresh_button);
    press_on_key({QKeySequence(Qt::Key_Insert)}, app.tree, Qt::WidgetWithChildrenShortcut,
                 app.insert_button, ", in the table");
    // Backspace and Delete in the table already remove the selected word.
    name_key_in_tooltip(app.remove_button, app.remove_button->text(),
                        key_name({QKeySequence(Qt::Key_Delete)}) + ", in the table");

    const std::span<const InspectToolKind> tools = inspect_tool_kinds();
    for (std::size_t i = 0; i < tools.size(); ++i)
        press_on_key({QKeySequence(tools[i].key)}, win, Qt::WindowShortcut, app.inspect_buttons[i]);

    auto* find = new QShortcut(win);
    find->setKeys(QKeySequence::Find);
    find->setContext(Qt::WindowShortcut);
    QLineEdit* search_box = app.search_box;
    QObject::connect(find, &QShortcut::activated, search_box, [search_box] {
        search_box->setFocus(Qt::ShortcutFocusReason);
        search_box->selectAll();
    });
    name_key_in_tooltip(search_box, "Search",
                        key_name(QKeySequence::keyBindings(QKeySequence::Find)));

    auto* copy = new QShortcut(app.tree);
    copy->setKeys(QKeySequence::Copy);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    QTableView* tree = app.tree;
    WordTableModel* model = app.model;
    QObject::connect(copy, &QShortcut::activated, tree,
                     [tree, model] { copy_selected_rows(*tree, *model); });
}

}  // namespace tessary
