// Keys of the main window: each runs its button's command (and nothing while the button is
// disabled), Ctrl+F finds the search box, the tooltips name the keys, and Ctrl+C copies rows.
#include <QClipboard>
#include <QMimeData>
#include <QtTest>
#include <functional>
#include <vector>

#include "ui/shared/row_clipboard.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// A harness whose window is shown and active, so that its shortcuts can fire.
struct ActiveHarness : Harness {
    // Gives false if the window does not become active in time. Tests check the result before they
    // press a key, since a shortcut in an inactive window would not fire and a "does nothing" test
    // would pass for the wrong reason.
    bool activate() {
        win->show();
        win->activateWindow();
        return QTest::qWaitForWindowActive(win.get());
    }
    // Presses `key` with the focus on `target`, as a person at the keyboard would.
    void press(QWidget* target, const QKeySequence& key) {
        // The focus decides what some keys do: Insert is a command in the table and none in the
        // search box.
        target->setFocus(Qt::OtherFocusReason);
        QTest::keySequence(target, key);
    }
};

// A key, where the focus is when it is pressed, and what must follow from it. `arrange` runs
// after the first open of "Pear,apple,Pear" and before the key.
struct KeyCase {
    // Serves as the name of the data row, so it must be unique and say what is expected.
    const char* name;
    QKeySequence key;
    // A function and not a pointer, because the widgets belong to a harness that is made only when
    // the case runs.
    std::function<QWidget*(ActiveHarness&)> focus;
    std::function<void(ActiveHarness&, const QString& path)> arrange;
    std::function<void(ActiveHarness&, const QString& path)> check;
};

QWidget* table(ActiveHarness& h) {
    return h.ui.tree;
}
QWidget* search(ActiveHarness& h) {
    return h.ui.search_box;
}

// Has the signature of KeyCase::arrange, so a case can name it directly; the path is not needed. A
// failed check returns from here only, and keyRunsItsCommand looks for that after arranging.
void add_unsaved_fig(ActiveHarness& h, const QString&) {
    h.word_answer = "fig";
    h.app->insert_word();
    QVERIFY(h.state().unsaved_changes);
}

}  // namespace

// Tests that press shortcuts show and activate the window first, then send the key to a chosen
// widget and check what the command left behind: prompts, dialogs, file bytes or clipboard. The
// plain command keys are table-driven through key_cases(); refusals, the search key and copying
// have tests of their own. Tooltips and the copied text format need no key, so those tests use a
// plain Harness.
class WindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void keyRunsItsCommand_data();
    void keyRunsItsCommand();
    void keysOfDisabledButtonsDoNothing_data();
    void keysOfDisabledButtonsDoNothing();
    void refusedSaveKeyShowsPermissionError();
    void findKeySelectsTheSearchText();
    void tooltipsNameTheKeys();
    void rowsAsTextInTableOrder();
    void copyKeyInTheTable();

private:
    QTemporaryDir dir_;
};

// Built on first use: a standard key needs the application's platform theme.
const std::vector<KeyCase>& key_cases() {
    static const std::vector<KeyCase> cases = {
        {"Ctrl+O asks about unsaved edits, then opens the chosen file", QKeySequence::Open, table,
         [](ActiveHarness& h, const QString& path) {
             add_unsaved_fig(h, path);
             h.unsaved_answer = UnsavedAnswer::No;
             // keyRunsItsCommand writes second.csv beside the opened file before the case is
             // arranged.
             h.open_path = QFileInfo(path).dir().filePath("second.csv");
         },
         [](ActiveHarness& h, const QString&) {
             QCOMPARE(h.unsaved_questions.size(), 1);
             QVERIFY(h.unsaved_questions.first().contains("before opening a new file"));
             // One dialog for the first open in keyRunsItsCommand and one for the key.
             QCOMPARE(h.open_dialogs, 2);
             QCOMPARE(h.words(), QStringList({"kiwi", "plum"}));
         }},
        {"Ctrl+S from the search box saves the working list", QKeySequence::Save, search,
         add_unsaved_fig,
         [](ActiveHarness& h, const QString& path) {
             // No option is ticked, so both Pears and their capitals are written.
             QCOMPARE(read_file(path), "Pear\r\napple\r\nPear\r\nfig\r\n");
             QVERIFY(!h.state().unsaved_changes);
         }},
        {"F5 reloads the file from disk", QKeySequence(Qt::Key_F5), table,
         [](ActiveHarness&, const QString& path) {
             QFile file(path);
             QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // The 11 bytes are "date", the comma, "apple" and the line feed. A short write would
             // otherwise look like a failed reload.
             QCOMPARE(file.write("date,apple\n"), 11);
         },
         [](ActiveHarness& h, const QString&) {
             QCOMPARE(h.words(), QStringList({"apple", "date"}));
         }},
        {"Insert in the table asks for a new word", QKeySequence(Qt::Key_Insert), table,
         [](ActiveHarness& h, const QString&) { h.word_answer = "fig"; },
         [](ActiveHarness& h, const QString&) {
             QCOMPARE(h.prompts, QStringList({"Insert a new word|"}));
             QVERIFY(h.words().contains("fig"));
         }},
        {"Insert in the search box is no command", QKeySequence(Qt::Key_Insert), search,
         [](ActiveHarness&, const QString&) {},
         [](ActiveHarness& h, const QString&) { QCOMPARE(h.prompts, QStringList()); }},
    };
    return cases;
}

void WindowKeysTest::keyRunsItsCommand_data() {
    // A row carries only the position of its case; the test looks up the functions in the same
    // static table.
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(key_cases().size()); ++i)
        QTest::newRow(key_cases()[i].name) << i;
}

void WindowKeysTest::keyRunsItsCommand() {
    QFETCH(int, index);
    const KeyCase& c = key_cases()[index];
    // A new folder for each row, since some cases rewrite words.csv and the next one must start
    // from the same content.
    QTemporaryDir dir;
    const QString path = write_file(dir, "words.csv", "Pear,apple,Pear\n");
    write_file(dir, "second.csv", "plum,kiwi\n");
    ActiveHarness h;
    QVERIFY(h.activate());
    h.open(path);
    // The view is sorted and shows the repeated Pear as a single row.
    QCOMPARE(h.words(), QStringList({"apple", "Pear"}));
    c.arrange(h, path);
    // A check that fails inside arrange ends only that function, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed()) return;
    h.press(c.focus(h), c.key);
    c.check(h, path);
}

void WindowKeysTest::keysOfDisabledButtonsDoNothing_data() {
    QTest::addColumn<QKeySequence>("key");
    // Insert is pressed in the table, the one place where it is a command. In the search box it
    // would do nothing even with the button enabled, and the row would prove nothing.
    QTest::addColumn<bool>("in_table");
    QTest::newRow("Ctrl+S") << QKeySequence(QKeySequence::Save) << false;
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5) << false;
    QTest::newRow("Insert") << QKeySequence(Qt::Key_Insert) << true;
}

void WindowKeysTest::keysOfDisabledButtonsDoNothing() {
    QFETCH(QKeySequence, key);
    QFETCH(bool, in_table);
    ActiveHarness h;
    QVERIFY(h.activate());
    StderrCapture errors;
    // The cast gives both branches of the conditional a common type, since neither widget's
    // pointer type converts to the other.
    h.press(in_table ? h.ui.tree : static_cast<QWidget*>(h.ui.search_box), key);
    QCOMPARE(errors.text(), QString());  // a save with no file open would complain here
    QCOMPARE(h.prompts, QStringList());
    QCOMPARE(h.permission_errors, QStringList());
    // None of the keys may have brought a word table into being.
    QVERIFY(!h.state().word_counter);

    // The browse button is enabled from the start: its key opens.
    h.open_path = write_file(dir_, "first.csv", "fig\n");
    h.press(h.ui.tree, QKeySequence::Open);
    QCOMPARE(h.open_dialogs, 1);
    QCOMPARE(h.words(), QStringList({"fig"}));
}

void WindowKeysTest::refusedSaveKeyShowsPermissionError() {
    TESSARY_RUN_AS_NOBODY("refusedSaveKeyShowsPermissionError");
    QTemporaryDir own;
    const QString path = write_file(own, "locked.csv", "Pear,apple\n");
    ActiveHarness h;
    QVERIFY(h.activate());
    h.open(path);
    add_unsaved_fig(h, path);
    // The file is locked after it is opened and edited, so that only the save is refused. Unlike
    // the full-disk kind of failure, a refusal is reported through the permission error, with the
    // path.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    h.press(h.ui.tree, QKeySequence::Save);
    QCOMPARE(h.permission_errors, QStringList({path}));
    QVERIFY(h.state().unsaved_changes);
    QCOMPARE(read_file(path), "Pear,apple\n");
}

void WindowKeysTest::findKeySelectsTheSearchText() {
    ActiveHarness h;
    QVERIFY(h.activate());
    h.open(write_file(dir_, "find.csv", "apple,pear\n"));
    QTest::keyClicks(h.ui.search_box, "ap");
    // Clears any selection first, so that the selected text found below can only come from Ctrl+F.
    h.ui.search_box->deselect();
    h.press(h.ui.tree, QKeySequence::Find);
    QVERIFY(h.ui.search_box->hasFocus());
    QCOMPARE(h.ui.search_box->selectedText(), "ap");
    // Typing now replaces the search.
    QTest::keyClicks(h.ui.search_box, "pe");
    // Had the old text not been selected, typing would have added to it and given "appe". With
    // "pe" alone only pear matches, as apple does not contain it.
    QCOMPARE(h.ui.search_box->text(), "pe");
    QCOMPARE(h.words(), QStringList({"pear"}));
}

void WindowKeysTest::tooltipsNameTheKeys() {
    Harness h;
    const std::pair<QWidget*, QString> tooltips[] = {
        {h.ui.browse_button, "Browse Tessary Files (Ctrl+O)"},
        {h.ui.save_changes_button, "Save Changes (Ctrl+S)"},
        {h.ui.refresh_button, "Refresh (F5)"},
        {h.ui.insert_button, "Insert (Ins, in the table)"},
        {h.ui.remove_button, "Remove (Del, in the table)"},
        {h.ui.search_box, "Search (Ctrl+F)"},
    };
    for (const auto& [control, tooltip] : tooltips) QCOMPARE(control->toolTip(), tooltip);
}

void WindowKeysTest::rowsAsTextInTableOrder() {
    Harness h;
    // Long enough to show that a word is copied whole, however it may be displayed.
    const QString long_word(300, 'w');
    h.open(
        write_file(dir_, "rows.csv", ("naïve,\"a,b\",zebra,naïve," + long_word + "\n").toUtf8()));
    // Fixes the row numbers used by the cases: 0 is "a,b", 1 is naïve, 2 the long word and 3
    // zebra. The quotes in the file make "a,b" one word in spite of its comma.
    QCOMPARE(h.words(), QStringList({"a,b", "naïve", long_word, "zebra"}));
    const WordTable& table = *h.state().word_counter;

    // Each line of text is word, length and count, split by tabs and ended by a line feed. The ï
    // of naïve takes two bytes in UTF-8, so a length in bytes would be 6, not 5. Rows {3, 0, 2}
    // must come out as 0, 2, 3, and in {3, 7} the 7 lies past the last row, 3, so only zebra is
    // left.
    const struct {
        const char* name;
        QList<int> rows;
        QString text;
    } cases[] = {
        {"no row", {}, ""},
        {"one row: length in characters, not bytes", {1}, "naïve\t5\t2\n"},
        {"picked out of order: table order",
         {3, 0, 2},
         "a,b\t3\t1\n" + long_word + "\t300\t1\nzebra\t5\t1\n"},
        {"a row beyond the table is left out", {3, 7}, "zebra\t5\t1\n"},
    };
    for (const auto& c : cases) {
        QVERIFY2(rows_as_text(table, c.rows) == c.text, c.name);
    }
}

void WindowKeysTest::copyKeyInTheTable() {
    ActiveHarness h;
    QVERIFY(h.activate());
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A known text, so that a copy with nothing selected shows up if it empties or replaces the
    // clipboard.
    clipboard->setText("before");
    h.open(write_file(dir_, "copy.csv", "pear,apple,pear,fig\n"));

    // Nothing selected: the clipboard keeps what it holds.
    h.press(h.ui.tree, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), "before");

    QVERIFY(h.select("pear"));
    h.press(h.ui.tree, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), "pear\t4\t2\n");
    // Plain text must be the only format offered, with no richer form of the rows beside it.
    QCOMPARE(clipboard->mimeData()->formats(), QStringList({"text/plain"}));

    // Several selected rows, selected bottom first, come in table order.
    QItemSelectionModel* selection = h.ui.tree->selectionModel();
    // The rows are apple 0, fig 1 and pear 2. ClearAndSelect starts over with pear, and the Select
    // below adds apple to it, so fig between them must not be copied.
    selection->select(h.ui.model->index(2, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selection->select(h.ui.model->index(0, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    h.press(h.ui.tree, QKeySequence::Copy);
    QCOMPARE(clipboard->text(), "apple\t5\t1\npear\t4\t2\n");

    // In the search box, Ctrl+C copies the box's own selected text.
    QTest::keyClicks(h.ui.search_box, "pe");
    h.ui.search_box->selectAll();
    h.press(h.ui.search_box, QKeySequence::Copy);
    // The bare "pe" shows that the box handled the key: the table's copy would have given a whole
    // row with tabs, such as pear with its length and count.
    QCOMPARE(clipboard->text(), "pe");
}

QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
