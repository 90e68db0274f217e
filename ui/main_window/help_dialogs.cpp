// The Help menu's boxes: the keys and About.
#include "ui/main_window/help_dialogs.h"

#include <unicode/uversion.h>

#include <QAction>
#include <QMessageBox>
#include <QStringList>
#include <vector>

#include "tessary_version.h"  // generated: tessary::version, from project(VERSION)
#include "ui/main_window/window_actions.h"
#include "ui/shared/busy_cursor.h"

namespace tessary {

namespace {

// Turns the window's actions into text for display: key_rows walks them in menu order, keys_of
// writes out the shortcuts of one action, and show_keys sets the finished rows in an HTML table.
// The rows hold plain strings, so showing them needs no access to the actions.
QString keys_of(const QAction* action) {
    QStringList names;
    for (const QKeySequence& key : action->shortcuts())
        names << key.toString(QKeySequence::NativeText);
    QString keys = names.join(", ");
    if (const QString where = key_scope(action); !where.isEmpty()) keys += ", " + where;
    return keys;
}

}  // namespace

QList<KeyRow> key_rows(const WindowActions& actions) {
    std::vector<QAction*> in_menu_order = {actions.browse,  actions.save,       actions.save_as,
                                           actions.refresh, actions.undo,       actions.redo,
                                           actions.insert,  actions.remove,     actions.edit,
                                           actions.copy,    actions.select_all, actions.find};
    // The tools' actions come last, in the order of their own list.
    in_menu_order.insert(in_menu_order.end(), actions.tools.begin(), actions.tools.end());
    QList<KeyRow> rows;
    for (const QAction* action : in_menu_order)
        if (!action->shortcuts().isEmpty()) rows.append({action->text(), keys_of(action)});
    return rows;
}

void show_keys(QWidget* parent, const QList<KeyRow>& rows) {
    QString table = "<table cellspacing=\"4\">";
    // The box reads the table as rich text, so a "&" or "<" in a command or key must be escaped to
    // show as itself. Passing both values to one arg call also keeps a "%2" inside a command from
    // being taken for a placeholder.
    for (const KeyRow& row : rows)
        table += QString("<tr><td>%1</td><td>%2</td></tr>")
                     .arg(row.command.toHtmlEscaped(), row.keys.toHtmlEscaped());
    table += "</table>";
    // Held until the function returns, so it covers the whole time the modal box is open.
    NormalCursor cursor;
    QMessageBox box(QMessageBox::NoIcon, "Keys", table, QMessageBox::Close, parent);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

QString about_text() {
    // qVersion() gives the Qt library loaded at run time, while U_ICU_VERSION is the version of
    // the ICU headers used to build.
    return QString(
               "Tessary Analyzer\nversion %1\n\n"
               "Inspects and cleans word lists.\n\n"
               "Built on Qt %2, used under the GNU Lesser General Public License, "
               "version 3, and on ICU %3, used under the Unicode License.")
        .arg(version, qVersion(), U_ICU_VERSION);
}

void show_about(QWidget* parent) {
    NormalCursor cursor;
    QMessageBox::about(parent, "About Tessary Analyzer", about_text());
}

}  // namespace tessary
