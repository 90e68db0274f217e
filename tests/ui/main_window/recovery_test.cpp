// The recovery of unsaved edits in the window: every kind of edit step is journaled, a save or
// an answer that discards the edits ends the journal, and the next open of the list asks
// "Recover Unsaved Edits": Yes gives back the list, the unsaved flag and the undo history,
// No removes the journal.
#include <QRegularExpression>
#include <QtTest>

#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

const QRegularExpression kept_unchanged(
    "^This list has (\\d+) unsaved edits from \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d, kept when the "
    "program last ended\\. Recover them\\?$");
const QRegularExpression kept_changed(
    "^This list had (\\d+) unsaved edits from \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d, kept when the "
    "program last ended, but the file has changed since\\. Apply them to it as it is now\\?$");

// The window's journal let go as a killed process lets it go: the file stays, unlocked.
void end_as_killed(Harness& h) {
    h.app->keep_journals_in(h.recovery_folder() / "elsewhere");
}

// Remove, Insert, Edit of two rows, a tool's edit, then two undos and a redo.
void edit_every_way(Harness& h) {
    QVERIFY(h.select("apple"));
    h.app->remove_word();
    h.word_answer = "kiwi";
    h.app->insert_word();
    QVERIFY(h.select("pear"));
    const int kiwi_row = static_cast<int>(h.words().indexOf("kiwi"));
    h.ui.tree->selectionModel()->select(h.ui.model->index(kiwi_row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    h.word_answer = "fig";
    h.app->edit_word();
    // As a tool runs its edits: through the window as its host.
    static_cast<ToolHost*>(h.app)->apply_tool_edit("Merge", [](WordList& list) {
        return replace_entries(list, {Replacement{.words = {"plum"}, .new_word = "fig"}});
    });
    h.app->undo_edit();
    h.app->undo_edit();
    h.app->redo_edit();
}

}  // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void recoverOnOpen_data();
    void recoverOnOpen();
    void removeOfMostWordsIsRecovered();
    void changedFileIsAskedOtherwise();
    void journalEnds_data();
    void journalEnds();
    void liveJournalOfAnotherWindowIsNotOffered();

private:
    QTemporaryDir dir_;
};

void RecoveryTest::recoverOnOpen_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void RecoveryTest::recoverOnOpen() {
    QFETCH(bool, answer);
    const QString path = write_file(dir_, "list.csv", "pear,apple,plum,apple\n");
    Harness first;
    first.open(path);
    edit_every_way(first);
    const QStringList edited = first.rows();
    QCOMPARE(edited, QStringList({"fig|3|2", "plum|4|1"}));
    end_as_killed(first);

    Harness next;
    next.app->keep_journals_in(first.recovery_folder());
    next.recover_answer = answer;
    next.open(path);
    QCOMPARE(next.recover_questions.size(), 1);
    const QRegularExpressionMatch match = kept_unchanged.match(next.recover_questions[0]);
    QVERIFY2(match.hasMatch(), qPrintable(next.recover_questions[0]));
    QCOMPARE(match.captured(1), "7");  // four edits, two undos and a redo
    const std::filesystem::path journal =
        journal_path_for(first.recovery_folder(), path.toStdString());
    if (!answer) {
        QCOMPARE(next.rows(), QStringList({"apple|5|2", "pear|4|1", "plum|4|1"}));
        QVERIFY(!next.state().unsaved_changes);
        QVERIFY(!std::filesystem::exists(journal));
        return;
    }
    QCOMPARE(next.rows(), edited);
    QVERIFY(next.state().unsaved_changes);
    QVERIFY(std::filesystem::exists(journal));  // and it goes on
    // The same history: the first window's undo and redo from here give the same tables.
    for (Harness* h : {&first, &next}) h->app->undo_edit();
    QCOMPARE(next.rows(), first.rows());
    for (Harness* h : {&first, &next}) h->app->undo_edit();
    QCOMPARE(next.rows(), first.rows());
    for (Harness* h : {&first, &next}) h->app->redo_edit();
    QCOMPARE(next.rows(), first.rows());
    // The recovered journal ends with a save as any other.
    next.ui.save_changes_button->click();
    QVERIFY(!std::filesystem::exists(journal));
    QVERIFY(std::filesystem::is_empty(first.recovery_folder()));
}

// Keep Only Words Found removes most of the distinct words: its entry names those that remain,
// which the cache counted for the table.
void RecoveryTest::removeOfMostWordsIsRecovered() {
    const QString path = write_file(dir_, "keep.csv", "pear,apple,plum,apple,kiwi,fig\n");
    Harness first;
    first.open(path);
    static_cast<ToolHost*>(first.app)->apply_tool_edit("Keep Only Words Found", [](WordList& list) {
        return remove_entries(list, {"pear", "plum", "kiwi", "fig"});
    });
    QCOMPARE(first.rows(), QStringList({"apple|5|2"}));
    const QByteArray journal = read_file(QString::fromStdString(
        journal_path_for(first.recovery_folder(), path.toStdString()).string()));
    const std::optional<DecodedJournal> kept = decode_journal(journal.toStdString());
    QVERIFY(kept && kept->entries.size() == 1);
    QCOMPARE(kept->entries[0].kind, JournalEntry::Kind::KeepOnly);
    end_as_killed(first);

    Harness next;
    next.app->keep_journals_in(first.recovery_folder());
    next.recover_answer = true;
    next.open(path);
    QCOMPARE(next.rows(), first.rows());
    for (Harness* h : {&first, &next}) h->app->undo_edit();
    QCOMPARE(next.rows(), first.rows());
    QCOMPARE(next.words().size(), 5);
}

void RecoveryTest::changedFileIsAskedOtherwise() {
    const QString path = write_file(dir_, "changed.csv", "pear,apple,plum\n");
    Harness first;
    first.open(path);
    QVERIFY(first.select("apple"));
    first.app->remove_word();
    end_as_killed(first);
    write_file(dir_, "changed.csv", "apple,kiwi,apple\n");  // another program's change

    Harness next;
    next.app->keep_journals_in(first.recovery_folder());
    next.recover_answer = true;
    next.open(path);
    QCOMPARE(next.recover_questions.size(), 1);
    const QRegularExpressionMatch match = kept_changed.match(next.recover_questions[0]);
    QVERIFY2(match.hasMatch(), qPrintable(next.recover_questions[0]));
    QCOMPARE(match.captured(1), "1");
    QCOMPARE(next.rows(), QStringList({"kiwi|4|1"}));  // the remove, by its word
    QVERIFY(next.state().unsaved_changes);
}

void RecoveryTest::journalEnds_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Save Changes") << "save";
    QTest::newRow("Save As") << "save as";
    QTest::newRow("No on open") << "open";
    QTest::newRow("No on refresh") << "refresh";
    QTest::newRow("No on close") << "close";
}

void RecoveryTest::journalEnds() {
    QFETCH(QString, how);
    const QString path = write_file(dir_, "ends.csv", "pear,apple\n");
    Harness h;
    h.win->show();
    h.open(path);
    QVERIFY(h.select("apple"));
    h.app->remove_word();
    const std::filesystem::path journal = journal_path_for(h.recovery_folder(), path.toStdString());
    QVERIFY(std::filesystem::exists(journal));
    h.unsaved_answer = UnsavedAnswer::No;
    if (how == "save") h.ui.save_changes_button->click();
    const QString saved_as = dir_.filePath("saved_as.csv");
    if (how == "save as") {
        h.save_path = saved_as;
        h.app->save_as();
    }
    if (how == "open") h.open(write_file(dir_, "other.csv", "fig\n"));
    if (how == "refresh") h.ui.refresh_button->click();
    if (how == "close") h.win->close();
    QVERIFY(!std::filesystem::exists(journal));
    // The next edit starts a journal again against the file as it is now.
    if (how != "close" && how != "open") {
        QVERIFY(h.select("pear"));
        h.app->remove_word();
        const QString now_open = how == "save as" ? saved_as : path;
        QVERIFY(
            std::filesystem::exists(journal_path_for(h.recovery_folder(), now_open.toStdString())));
    }
}

void RecoveryTest::liveJournalOfAnotherWindowIsNotOffered() {
    const QString path = write_file(dir_, "live.csv", "pear,apple\n");
    Harness first;
    first.open(path);
    QVERIFY(first.select("apple"));
    first.app->remove_word();

    Harness second;
    second.app->keep_journals_in(first.recovery_folder());
    second.recover_answer = true;
    second.open(path);
    QCOMPARE(second.recover_questions, QStringList());
    QCOMPARE(second.rows(), QStringList({"apple|5|1", "pear|4|1"}));
    // The first window's journal is still there and still its own.
    QVERIFY(std::filesystem::exists(journal_path_for(first.recovery_folder(), path.toStdString())));
}

QTEST_MAIN(RecoveryTest)
#include "recovery_test.moc"
