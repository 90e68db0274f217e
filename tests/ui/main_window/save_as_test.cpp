// Save As: the working list written to a new file, which becomes the open file; a cancelled
// dialog or a refused write changes nothing.
#include <QAction>
#include <QFileInfo>
#include <QtTest>

#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Finds the action by its object name and gives null if the window has none; actionNeedsAnOpenList
// checks for that before using it.
QAction* save_as_action(const Harness& h) {
    return h.win->findChild<QAction*>("save_as_action");
}

// Opens "Pear,apple,Pear" and inserts "fig": an unsaved list.
void open_with_unsaved_fig(Harness& h, const QString& path) {
    h.open(path);
    h.word_answer = "fig";
    h.app->insert_word();
    // A failed QVERIFY returns from this helper only, not from the test that called it. Callers
    // therefore check currentTestFailed() before they go on.
    QVERIFY(h.state().unsaved_changes);
}

}  // namespace

// The harness answers the save dialog with save_path, so a test sets that before it runs the
// command, and save_dialogs counts how often the dialog came up. Tests that check the bytes of a
// file after a save expect one word to a line, each ended by CRLF, whatever separators the opened
// file used.
class SaveAsTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheWorkingListAndOpensTheNewFile();
    void laterSavesAndRefreshUseTheNewFile();
    void cancelledDialogChangesNothing();
    void refusedWriteChangesNothing();
    void actionNeedsAnOpenList();

private:
    QTemporaryDir dir_;
};

void SaveAsTest::writesTheWorkingListAndOpensTheNewFile() {
    const QString first = write_file(dir_, "first.csv", "Pear,apple,Pear\n");
    Harness h;
    open_with_unsaved_fig(h, first);
    if (QTest::currentTestFailed()) return;
    // The alterations shape what is written, as they do for Save Changes.
    h.ui.remove_duplicates_button->click();
    h.save_path = dir_.filePath("copy.csv");

    save_as_action(h)->trigger();
    QCOMPARE(h.save_dialogs, 1);
    // The stored list is Pear, apple, Pear, fig. Remove Duplicates drops the second Pear, which
    // leaves three records.
    QCOMPARE(read_file(h.save_path), "Pear\r\napple\r\nfig\r\n");
    QCOMPARE(read_file(first), "Pear,apple,Pear\n");
    QCOMPARE(h.ui.browse_path->text(), h.save_path);
    QCOMPARE(h.state().tessary_path, h.save_path.toStdString());
    QVERIFY(!h.state().unsaved_changes);
    // The list in memory is untouched: the option still only shapes the view.
    QCOMPARE(stored_words(*h.app), QStringList({"Pear", "apple", "Pear", "fig"}));
    QCOMPARE(h.permission_errors, QStringList());

    // An existing file is written over (the dialog has asked before naming it).
    h.word_answer = "kiwi";
    h.app->insert_word();
    h.save_path = first;
    h.app->save_as();
    // Remove Duplicates is still on, so the five stored words give four records, and nothing of
    // the old comma-separated line is left.
    QCOMPARE(read_file(first), "Pear\r\napple\r\nfig\r\nkiwi\r\n");
    QCOMPARE(h.state().tessary_path, first.toStdString());
    // Undo goes back past the save: the list is unsaved again.
    h.app->undo_edit();
    QVERIFY(h.state().unsaved_changes);
}

// Starts with a Save As of a list without edits, which still writes the copy. From then on Save
// Changes and Refresh must work on the copy, while the first file keeps its bytes.
void SaveAsTest::laterSavesAndRefreshUseTheNewFile() {
    const QString first = write_file(dir_, "later.csv", "pear,apple\n");
    Harness h;
    h.open(first);
    h.save_path = dir_.filePath("later_copy.csv");
    h.app->save_as();
    QCOMPARE(read_file(h.save_path), "pear\r\napple\r\n");

    h.word_answer = "fig";
    h.app->insert_word();
    h.ui.save_changes_button->click();
    QCOMPARE(read_file(h.save_path), "pear\r\napple\r\nfig\r\n");
    QCOMPARE(read_file(first), "pear,apple\n");

    // Only the copy is changed to "plum"; the first file still holds pear and apple. Seeing plum
    // alone proves which file the refresh read.
    write_file(dir_, "later_copy.csv", "plum\n");
    h.ui.refresh_button->click();
    QCOMPARE(h.words(), QStringList({"plum"}));
    QCOMPARE(h.unsaved_questions, QStringList());
}

void SaveAsTest::cancelledDialogChangesNothing() {
    const QString first = write_file(dir_, "cancel.csv", "Pear,apple,Pear\n");
    Harness h;
    open_with_unsaved_fig(h, first);
    if (QTest::currentTestFailed()) return;
    // Taken after the first file is written, so a stray file left by the cancelled command would
    // show up as a difference.
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    h.save_path.clear();
    h.app->save_as();
    // The dialog did come up, so the command ran as far as asking and stopped there.
    QCOMPARE(h.save_dialogs, 1);
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
    QCOMPARE(read_file(first), "Pear,apple,Pear\n");
    QCOMPARE(h.state().tessary_path, first.toStdString());
    QVERIFY(h.state().unsaved_changes);
}

void SaveAsTest::refusedWriteChangesNothing() {
    TESSARY_RUN_AS_NOBODY("refusedWriteChangesNothing");
    QTemporaryDir own;
    const QString first = write_file(own, "open.csv", "Pear,apple,Pear\n");
    const QString locked_dir = own.filePath("locked");
    QVERIFY(QDir().mkdir(locked_dir));
    const QString existing = write_file(own, "locked/old.csv", "old\n");
    // The folder can still be listed and entered, but no entry can be created or removed in it.
    // That is why old.csv is put there beforehand.
    QVERIFY(QFile::setPermissions(locked_dir, QFile::ReadOwner | QFile::ExeOwner));
    // The folder's mode does not stop a write to a file that already exists, so the file has to be
    // read-only itself.
    QVERIFY(QFile::setPermissions(existing, QFile::ReadOwner));
    Harness h;
    open_with_unsaved_fig(h, first);
    if (QTest::currentTestFailed()) return;

    for (const QString& target : {locked_dir + "/new.csv", existing}) {
        // Emptied on each pass, so that the check below sees the error of this target alone.
        h.permission_errors.clear();
        h.save_path = target;
        h.app->save_as();
        QCOMPARE(h.permission_errors, QStringList({target}));
        QCOMPARE(h.state().tessary_path, first.toStdString());
        QCOMPARE(h.ui.browse_path->text(), first);
        QVERIFY(h.state().unsaved_changes);
    }
    QVERIFY(!QFileInfo::exists(locked_dir + "/new.csv"));
    QCOMPARE(read_file(existing), "old\n");
    // Also shows that no temporary file was left beside the target.
    QCOMPARE(QDir(locked_dir).entryList(QDir::Files), QStringList({"old.csv"}));
    QCOMPARE(read_file(first), "Pear,apple,Pear\n");
    // Without write permission on the folder, the temporary directory could not delete what is in
    // it at the end of the test.
    QFile::setPermissions(locked_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SaveAsTest::actionNeedsAnOpenList() {
    Harness h;
    QAction* action = save_as_action(h);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), "Save As…");
    QCOMPARE(action->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QCOMPARE(action->toolTip(), "Save As… (Ctrl+Shift+S)");
    QVERIFY(!action->isEnabled());
    action->trigger();  // disabled: no dialog
    h.app->save_as();   // the command itself with no list open
    // Covers both attempts above: the disabled action and the direct call each stop before the
    // dialog.
    QCOMPARE(h.save_dialogs, 0);

    h.open(write_file(dir_, "enabled.csv", "fig\n"));
    QVERIFY(action->isEnabled());

    // Its key, from anywhere in the window.
    h.save_path = dir_.filePath("by_key.csv");
    h.win->show();
    h.win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.win.get()));
    // Focus goes to a text field to show that the key also works while someone is typing there.
    h.ui.search_box->setFocus();
    QTest::keySequence(h.ui.search_box, QKeySequence("Ctrl+Shift+S"));
    QCOMPARE(h.save_dialogs, 1);
    QCOMPARE(read_file(h.save_path), "fig\r\n");
}

QTEST_MAIN(SaveAsTest)
#include "save_as_test.moc"
