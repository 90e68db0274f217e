// Refresh from disk and the guarded close: the unsaved-changes question, the clean-up question
// on a reload, the view kept across a reload, and refused saves that stop both commands.
#include <QtTest>

#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// The question lists recorded by the harness are compared with this text as a whole, so a change
// to the wording in the window has to be made here as well.
const QString before_refreshing =
    "You have unsaved changes, would you like to save them before refreshing? (this will "
    "override your current file)";
const QString before_exiting =
    "You have unsaved changes. Would you like to save them before exiting?";

}  // namespace

// Each test sets the answers on a Harness first, then clicks the real buttons, then looks at the
// questions the harness recorded, the file's bytes and the window's state. An answer has to be in
// place before the click that leads to its question. The tests share one folder, so each keeps to
// its own file name, and the data-driven ones write their file afresh for each row.
class RefreshCloseTest : public QObject {
    Q_OBJECT

private slots:
    void reloadKeepsOptionsSearchAndSort();
    void reloadCleanup_data();
    void reloadCleanup();
    void reloadWithEdits_data();
    void reloadWithEdits();
    void reloadOfVanishedFileStopsQuietly();
    void close_data();
    void close();
    void refusedSaveStopsEveryCommand();

private:
    QTemporaryDir dir_;
};

// Sets three pieces of view state (Ignore Case, the search "p", the sort by Count) and checks that
// all of them are applied to content read later. With them, the new file gives pear 1, apple 1 and
// plum 2: Plum folds into plum, and kiwi has no "p". In the tie at 1, pear stands before apple, as
// in the file and not as in the alphabet.
void RefreshCloseTest::reloadKeepsOptionsSearchAndSort() {
    const QString path = write_file(dir_, "reload.csv", "pear,apple,Pear\n");
    Harness h;
    h.win->show();
    h.open(path);
    h.ui.ignore_case_button->click();
    QTest::keyClicks(h.ui.search_box, "p");
    h.click_heading(WordTableModel::CountColumn);

    write_file(dir_, "reload.csv", "pear,plum,Plum,apple,kiwi\n");  // another program's change
    h.ui.refresh_button->click();
    // The new content has no blank entry, and ticking, searching and sorting are not edits, so
    // neither question has a cause.
    QCOMPARE(h.cleanup_questions, QStringList());
    QCOMPARE(h.unsaved_questions, QStringList());
    QCOMPARE(h.rows(), QStringList({"pear|4|1", "apple|5|1", "plum|4|2"}));
    QCOMPARE(h.headings(), QStringList({"Word", "Length", "Count ▲"}));
    QCOMPARE(h.state().ignore_case_var, 1);
    QVERIFY(h.ui.ignore_case_button->isChecked());
    QCOMPARE(h.ui.search_box->text(), "p");
    QCOMPARE(h.ui.browse_path->text(), path);
}

void RefreshCloseTest::reloadCleanup_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("file_after");
    // Yes writes the list as read and cleaned, not as the ticked Ignore Case shows it.
    QTest::newRow("yes") << true << QByteArray("Apple\r\nPear\r\n");
    // No leaves the bytes on disk alone, blank entry included, yet the list in memory is cleaned
    // all the same: both rows expect the same two words and no unsaved changes.
    QTest::newRow("no") << false << QByteArray("Apple,,Pear\n");
}

void RefreshCloseTest::reloadCleanup() {
    QFETCH(bool, answer);
    QFETCH(QByteArray, file_after);
    // Starts without blanks, so that the one question recorded below can only come from the
    // reload. The double comma written later is the "1 blank entries" it counts.
    const QString path = write_file(dir_, "cleanup.csv", "Apple,Pear\n");
    Harness h;
    h.open(path);
    h.ui.ignore_case_button->click();
    write_file(dir_, "cleanup.csv", "Apple,,Pear\n");
    h.cleanup_answer = answer;
    h.ui.refresh_button->click();
    QCOMPARE(h.cleanup_questions,
             QStringList({"1 blank entries removed.\n0 tabs and line feeds removed.\n"
                          "Would you like to save these changes?"}));
    QCOMPARE(read_file(path), file_after);
    QCOMPARE(h.words(), QStringList({"apple", "pear"}));
    QVERIFY(!h.state().unsaved_changes);
}

void RefreshCloseTest::reloadWithEdits_data() {
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::addColumn<QByteArray>("file_after");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("unsaved");
    // Yes saves through the ticked Ignore Case, so Pear and Fig reach the file in lower case, one
    // word to a line. The read that follows brings those spellings back, which is why the stored
    // list is in lower case too.
    QTest::newRow("yes writes, reads back")
        << UnsavedAnswer::Yes << QByteArray("pear\r\napple\r\nfig\r\n")
        << QStringList({"pear", "apple", "fig"}) << false;
    QTest::newRow("no drops the edits") << UnsavedAnswer::No << QByteArray("Pear,apple\n")
                                        << QStringList({"Pear", "apple"}) << false;
    // The stored list still holds Pear and Fig with their capitals: the option changes what is
    // shown and saved, not the words in memory.
    QTest::newRow("cancel changes nothing") << UnsavedAnswer::Cancel << QByteArray("Pear,apple\n")
                                            << QStringList({"Pear", "apple", "Fig"}) << true;
}

void RefreshCloseTest::reloadWithEdits() {
    QFETCH(UnsavedAnswer, answer);
    QFETCH(QByteArray, file_after);
    QFETCH(QStringList, stored);
    QFETCH(bool, unsaved);
    const QString path = write_file(dir_, "edits.csv", "Pear,apple\n");
    Harness h;
    h.open(path);
    h.ui.ignore_case_button->click();
    h.word_answer = "Fig";
    h.ui.insert_button->click();
    h.unsaved_answer = answer;
    h.ui.refresh_button->click();
    QCOMPARE(h.unsaved_questions, QStringList({before_refreshing}));
    QCOMPARE(read_file(path), file_after);
    // Compares the list itself, not the shown rows, since Ignore Case would show "pear" for either
    // spelling.
    QCOMPARE(stored_words(*h.app), stored);
    QCOMPARE(h.state().unsaved_changes, unsaved);
}

// After the answer No there is no file to read, so the list already in memory stays, inserted fig
// included, and nothing is printed.
void RefreshCloseTest::reloadOfVanishedFileStopsQuietly() {
    const QString path = write_file(dir_, "vanish.csv", "pear,apple\n");
    Harness h;
    h.open(path);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    QVERIFY(QFile::remove(path));
    h.unsaved_answer = UnsavedAnswer::No;
    // Created just before the click, so that it holds only what the refresh prints.
    StderrCapture errors;
    h.ui.refresh_button->click();
    QCOMPARE(errors.text(), QString());
    QVERIFY(!h.state().unsaved_changes);  // cleared before the read
    QCOMPARE(h.words(), QStringList({"apple", "fig", "pear"}));
}

void RefreshCloseTest::close_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("file_after");
    const QByteArray untouched = "pear,apple\n";
    // Cancel is the telling answer here: were the question asked without edits, it would keep the
    // window open and the row would fail.
    QTest::newRow("no edits") << false << UnsavedAnswer::Cancel << true << untouched;
    QTest::newRow("edits, cancel") << true << UnsavedAnswer::Cancel << false << untouched;
    QTest::newRow("edits, no") << true << UnsavedAnswer::No << true << untouched;
    QTest::newRow("edits, yes") << true << UnsavedAnswer::Yes << true
                                << QByteArray("pear\r\napple\r\nfig\r\n");
}

void RefreshCloseTest::close() {
    QFETCH(bool, edit);
    QFETCH(UnsavedAnswer, answer);
    QFETCH(bool, closed);
    QFETCH(QByteArray, file_after);
    const QString path = write_file(dir_, "close.csv", "pear,apple\n");
    Harness h;
    h.win->show();
    h.open(path);
    h.ui.remove_duplicates_button->click();  // options never count as unsaved edits
    if (edit) {
        h.word_answer = "fig";
        h.ui.insert_button->click();
    }
    h.unsaved_answer = answer;
    h.win->close();  // the window manager's close request
    QCOMPARE(h.unsaved_questions, edit ? QStringList({before_exiting}) : QStringList());
    QCOMPARE(h.win->isVisible(), !closed);
    QCOMPARE(read_file(path), file_after);
    if (!closed) QVERIFY(h.state().unsaved_changes);
}

// Read-only permissions do not stop root from writing, so this test needs an ordinary user. Its
// folder is made in the body, after the macro, and not taken from dir_.
void RefreshCloseTest::refusedSaveStopsEveryCommand() {
    TESSARY_RUN_AS_NOBODY("refusedSaveStopsEveryCommand");
    QTemporaryDir own;
    const QString path = write_file(own, "locked.csv", "pear,apple\n");
    const QString other = write_file(own, "other.csv", "x\n");
    Harness h;
    h.win->show();
    h.open(path);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    // Takes away the write permission only after the file is written and opened. It stays
    // readable, so the last check can still read its bytes.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    h.unsaved_answer = UnsavedAnswer::Yes;

    // Refresh, close and open each ask, are told Yes and try to save first. The refused save ends
    // all three, so the locked path is reported three times, even for the command that was to open
    // the other file.
    h.ui.refresh_button->click();
    h.win->close();
    h.open(other);
    QCOMPARE(h.permission_errors, QStringList({path, path, path}));
    QVERIFY(h.win->isVisible());
    QCOMPARE(h.state().tessary_path, path.toStdString());
    QCOMPARE(h.words(), QStringList({"apple", "fig", "pear"}));
    QVERIFY(h.state().unsaved_changes);
    QCOMPARE(read_file(path), "pear,apple\n");
}

QTEST_MAIN(RefreshCloseTest)
#include "refresh_close_test.moc"
