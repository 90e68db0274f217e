// The menu bar: File, Edit, Inspect and Help hold the window's actions, the same that its
// buttons and keys use; Help shows the table of keys and About.
#include <unicode/uversion.h>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

#include "tessary_version.h"
#include "ui/main_window/help_dialogs.h"
#include "ui/tools/tool_kinds.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Menus are found by object name and their actions by visible text, then compared with the buttons
// or triggered like a user's choice. What a command did is read back through the Harness: the
// words in the table, the prompts asked, the unsaved flag and the saved file. Expected entries for
// the inspect tools are built from inspect_tool_kinds(), so a new tool extends both the menu and
// the key table checked here.
QMenuBar* menu_bar(const Harness& h) {
    return Controls::find<QMenuBar>(*h.win, "menu_bar");
}

// The texts of a menu's items, separators left out.
QStringList item_texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    return texts;
}

// Matches the whole text and returns the first hit, so "Save As…" needs its ellipsis. A missing
// item ends the whole program through qFatal, which is why callers use the result without a null
// check.
QAction* item(const Harness& h, const char* menu, const QString& text) {
    for (QAction* action : Controls::find<QMenu>(*h.win, menu)->actions())
        if (action->text() == text) return action;
    qFatal("no item %s in %s", qPrintable(text), menu);
}

}  // namespace

class WindowMenusTest : public QObject {
    Q_OBJECT

private slots:
    void menusHoldEveryCommand();
    void itemsAreTheButtonsActions();
    void keysBoxShowsEveryKey();
    void aboutNamesVersionAndLicences();

private:
    // Deleted with its files when the test object goes.
    QTemporaryDir dir_;
};

void WindowMenusTest::menusHoldEveryCommand() {
    Harness h;
    QStringList titles;
    for (const QAction* menu : menu_bar(h)->actions()) titles << menu->text();
    // The lists are compared place by place, so the order of the menus counts as well as their
    // titles, mnemonic marks included.
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&Inspect", "&Help"}));
    QStringList tools;
    for (const InspectToolKind& kind : inspect_tool_kinds()) tools << kind.title;
    const std::pair<const char*, QStringList> menus[] = {
        {"file_menu", {"Browse Tessary Files", "Save Changes", "Save As…", "Refresh"}},
        {"edit_menu", {"Undo", "Redo", "Insert", "Remove", "Edit", "Copy", "Select All", "Find"}},
        {"inspect_menu", tools},
        {"help_menu", {"Keys", "About"}},
    };
    for (const auto& [name, texts] : menus)
        QCOMPARE(item_texts(Controls::find<QMenu>(*h.win, name)), texts);
}

void WindowMenusTest::itemsAreTheButtonsActions() {
    Harness h;
    // Before a list is open, an item is disabled exactly when its button is.
    const std::pair<QAction*, QPushButton*> pairs[] = {
        {item(h, "file_menu", "Browse Tessary Files"), h.ui.browse_button},
        {item(h, "file_menu", "Save Changes"), h.ui.save_changes_button},
        {item(h, "file_menu", "Refresh"), h.ui.refresh_button},
        {item(h, "edit_menu", "Insert"), h.ui.insert_button},
        {item(h, "edit_menu", "Remove"), h.ui.remove_button},
        {item(h, "edit_menu", "Edit"), h.ui.edit_button},
        {item(h, "inspect_menu", inspect_tool_kinds()[0].title), h.ui.inspect_buttons[0]},
    };
    for (const auto& [action, button] : pairs) {
        QCOMPARE(action->isEnabled(), button->isEnabled());
        // Tooltips are compared just for actions that have a shortcut; one without, such as Edit,
        // may differ from its button here.
        if (!action->shortcut().isEmpty()) QCOMPARE(action->toolTip(), button->toolTip());
    }
    QVERIFY(!item(h, "edit_menu", "Undo")->isEnabled());
    // Two entries of "pear" share one row, so the table starts with two words, apple and pear.
    h.open(write_file(dir_, "menus.csv", "pear,apple,pear\n"));
    for (const auto& [action, button] : pairs) {
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        QVERIFY(button->isEnabled());
    }

    // An item runs the command its button runs.
    h.word_answer = "fig";
    item(h, "edit_menu", "Insert")->trigger();
    // The part after the bar is the text the prompt starts with: empty for an insert, the current
    // word for an edit.
    QCOMPARE(h.prompts, QStringList({"Insert a new word|"}));
    QCOMPARE(h.words(), QStringList({"apple", "fig", "pear"}));
    item(h, "edit_menu", "Undo")->trigger();
    QCOMPARE(h.words(), QStringList({"apple", "pear"}));
    // Undo leads back to the list as read and clears the flag. Taking an inserted word out with
    // Remove does not, as the insert test in word_editing_test.cpp relies on.
    QVERIFY(!h.state().unsaved_changes);
    item(h, "edit_menu", "Redo")->trigger();
    QCOMPARE(h.words(), QStringList({"apple", "fig", "pear"}));
    item(h, "edit_menu", "Select All")->trigger();
    // All three rows, apple, fig and pear, are selected, so the single Remove that follows empties
    // the list.
    QCOMPARE(h.ui.tree->selectionModel()->selectedRows().size(), 3);
    item(h, "edit_menu", "Remove")->trigger();
    QCOMPARE(h.words(), QStringList());
    item(h, "file_menu", "Save Changes")->trigger();
    QVERIFY(!h.state().unsaved_changes);
    // An empty list is saved as a file of no bytes, without even a line end.
    QCOMPARE(read_file(dir_.filePath("menus.csv")), QByteArray());
}

void WindowMenusTest::keysBoxShowsEveryKey() {
    Harness h;
    QString title, text;
    QObject scope;
    // Must be set up before the trigger: title and text are compared as soon as trigger() returns,
    // so the box has to be read and closed by then.
    when_shown(
        active_modal,
        [&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box) {
                title = box->windowTitle();
                text = box->text();
            }
            // Closed whatever its type, so that an unexpected dialog does not stay open; title
            // then stays empty and the comparison fails.
            widget->close();
        },
        &scope);
    item(h, "help_menu", "Keys")->trigger();
    QCOMPARE(title, "Keys");
    QStringList rows = {
        "Browse Tessary Files|Ctrl+O",
        "Save Changes|Ctrl+S",
        "Save As…|Ctrl+Shift+S",
        "Refresh|F5",
        "Undo|Ctrl+Z",
        "Redo|Ctrl+Shift+Z, Ctrl+Y",
        "Insert|Ins, in the table",
        "Remove|Del, Backspace, in the table",
        "Copy|Ctrl+C, Ctrl+Ins, in the table",
        "Select All|Ctrl+A, in the table",
        "Find|Ctrl+F",
    };
    for (const InspectToolKind& kind : inspect_tool_kinds())
        rows << QString(kind.title) + "|" + QKeySequence(kind.key).toString();
    int at = 0;
    for (const QString& row : rows) {
        // Splits at the first bar: "Refresh|F5" becomes <tr><td>Refresh</td><td>F5</td></tr>.
        const QString cells = QString("<tr><td>%1</td><td>%2</td></tr>")
                                  .arg(row.section('|', 0, 0), row.section('|', 1));
        // Searching on from the previous hit checks the order too. A row that is missing, or
        // stands only before that hit, gives -1, which is below `at` since that starts at 0.
        const auto found = text.indexOf(cells, at);
        QVERIFY2(found >= at, qPrintable(row + " missing or out of order in " + text));
        at = static_cast<int>(found);
    }
    QVERIFY2(!text.contains("<td>Edit</td>"), "Edit has no key");
}

void WindowMenusTest::aboutNamesVersionAndLicences() {
    const QString text = about_text();
    // qVersion() is the Qt library loaded at run time, while U_ICU_VERSION is fixed by the ICU
    // headers at build time.
    for (const QString& part :
         {QString("Tessary Analyzer"), QString("version ") + version, QString("Qt ") + qVersion(),
          QString("GNU Lesser General Public License"), QString("ICU ") + U_ICU_VERSION,
          QString("Unicode License")})
        QVERIFY2(text.contains(part), qPrintable(part));
}

QTEST_MAIN(WindowMenusTest)
#include "window_menus_test.moc"
