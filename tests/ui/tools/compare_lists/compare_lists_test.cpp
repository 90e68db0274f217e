// "Compare Lists": the parts as the stored list changes, the three actions with their
// questions, undo and redo, the reference's failures, Save Part and the link to the main table.
#include <QAbstractItemModelTester>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <filesystem>
#include <utility>

#include "engine/file/word_list_file.h"
#include "ui/tools/compare_lists/compare_lists_window.h"
#include "ui/tools/compare_lists/compare_part_model.h"
#include "ui/tools/tool_work.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

// Lets the action travel in a QVariant, which the test data columns need. The macro has to stand
// at global scope, outside the namespace below.
Q_DECLARE_METATYPE(tessary::CompareAction)

namespace {

constexpr std::size_t kCompareLists = 1;  // its place in the Inspect block

// The main window with a list open and the tool's window, whose questions the test answers.
struct CompareHarness {
    // The list is opened before the tool, so the tool's window starts with a stored list to
    // compare. The window is then looked up by its object name among the main window's children.
    explicit CompareHarness(const QString& list) {
        h.open(list);
        h.app->open_tool(kCompareLists);
        window = h.win->findChild<CompareListsWindow*>("compare_lists_window");
        if (window == nullptr) qFatal("the Compare Lists window was not made");
        for (int part = 0; part < CompareListsWindow::PartCount; ++part) {
            // The window is the parent of each tester, so the testers live as long as the models
            // they watch and need no other owner.
            new QAbstractItemModelTester(
                window->part_model(static_cast<CompareListsWindow::Part>(part)),
                QAbstractItemModelTester::FailureReportingMode::QtTest, window);
        }
        // These replace the window's dialogs, so no test waits for a user. They read the fields of
        // this object through its address at the time of the call: a test can change an answer
        // between two actions, but the harness must not be copied or moved.
        window->ask_reference_path = [this] { return reference_answer; };
        window->ask_yes_no = [this](const QString& question) {
            questions << question;
            return yes;
        };
        window->ask_save_path = [this](const QString&) { return save_answer; };
        window->show_message = [this](const QString& message) { messages << message; };
    }

    void choose(const QString& path) {
        // The answer must be set first, because choose_reference() asks for the path through the
        // callback.
        reference_answer = path;
        window->choose_reference();
    }

    // The words of a part, "word|count", as its list shows them.
    QStringList part(CompareListsWindow::Part part) const {
        QStringList lines;
        const ComparePartModel* model = window->part_model(part);
        for (int row = 0; row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString() + "|" +
                         model->index(row, 1).data().toString();
        return lines;
    }

    QString counts(CompareListsWindow::Part part) const {
        return window->part_counts(part)->text();
    }

    Harness h;
    // Not owned: it is a child of the main window in h and goes with it.
    CompareListsWindow* window = nullptr;
    QString reference_answer;
    // Questions are answered Yes unless a test sets this to false.
    bool yes = true;
    QString save_answer;
    QStringList questions;
    QStringList messages;
};

// A file's bytes and modification time, to show that nothing wrote it.
struct FileStamp {
    // The time is kept beside the bytes because rewriting a file with the same content would leave
    // the bytes equal.
    explicit FileStamp(const QString& path)
        : bytes(read_file(path)),
          modified(std::filesystem::last_write_time(QFile::encodeName(path).toStdString())) {}
    // Compares both fields; != follows from it.
    bool operator==(const FileStamp&) const = default;
    QByteArray bytes;
    std::filesystem::file_time_type modified;
};

}  // namespace

// The tests share the two files, which init() writes afresh, and the inline limit, which cleanup()
// puts back. Most of them read the parts right after choose(), which works because lists this
// small are compared before it returns.
class CompareListsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so a test may overwrite the files freely.
    void init();
    // Runs after a failed test too, so the limit of 1 set by largeWorkSaysItIsUpdating() cannot
    // leak into the tests that expect results at once.
    void cleanup() { ToolWork::set_inline_limit(50'000); }
    void partsFollowTheListAndMatchCase();
    void largeWorkSaysItIsUpdating();
    void actions_data();
    void actions();
    void answeredNoChangesNothing();
    void failuresKeepThePreviousReference_data();
    void failuresKeepThePreviousReference();
    void theOpenListAsItsOwnReference();
    void savePartRefusesTheTwoListsAndReadsBack();
    void selectingWordsSelectsTheirRows();
    void aDroppedFileIsTheReference();

private:
    QTemporaryDir dir_;
    QString here_;
    QString there_;
};

void CompareListsTest::init() {
    // Seven entries, six distinct words: "apple" comes twice and "Apple" is a word of its own. The
    // non-ASCII words test case folding beyond A to Z.
    here_ = write_file(dir_, "here.csv", "Straße,apple,Apple\npear,ΟΔΟΣ,apple\nfig\n");
    // Blank fields and a tab: a clean-up the open would ask about, done here without a word.
    there_ = write_file(dir_, "there.csv", "STRASSE,straße,,APPLE\nοδος,kiwi,\"ki\twi\",Kiwi\n");
}

void CompareListsTest::partsFollowTheListAndMatchCase() {
    CompareHarness c(here_);
    const FileStamp before(there_);
    c.choose(there_);
    // The blank fields and the tab in the reference raise no question, unlike when such a file is
    // opened as the main list.
    QVERIFY(c.h.cleanup_questions.isEmpty());
    QCOMPARE(c.window->reference_path_edit()->text(), there_);
    QCOMPARE(c.part(CompareListsWindow::OnlyHere), QStringList({"pear|1", "fig|1"}));
    // Case is ignored for matching, but the words stay apart as written: "apple" and "Apple" both
    // match "APPLE". "Straße" matches "straße" but not "STRASSE", which stays in the reference's
    // own part.
    QCOMPARE(c.part(CompareListsWindow::Both),
             QStringList({"Straße|1", "apple|2", "Apple|1", "ΟΔΟΣ|1"}));
    // "kiwi" counts 2 because the field with the tab becomes "kiwi" once cleaned.
    QCOMPARE(c.part(CompareListsWindow::OnlyThere), QStringList({"STRASSE|1", "kiwi|2", "Kiwi|1"}));
    // Here: 1 + 2 + 1 + 1 = 5. In the reference the matching words are "straße", "APPLE" and
    // "οδος", once each, so the two sides differ in words as well as occurrences.
    QCOMPARE(c.counts(CompareListsWindow::Both),
             "4 words, 5 occurrences here\n3 words, 3 occurrences in the reference");
    QCOMPARE(c.counts(CompareListsWindow::OnlyThere), "3 words, 4 occurrences");

    // The shared words differ in case, so an exact comparison finds none: the 4 words and 5
    // occurrences of the middle part join the 2 and 2 already on this side, giving 6 and 7.
    c.window->match_case_button()->setChecked(true);
    QCOMPARE(c.part(CompareListsWindow::Both), QStringList());
    QCOMPARE(c.counts(CompareListsWindow::OnlyHere), "6 words, 7 occurrences");

    // An edit of the main list, its undo and redo: the parts follow each.
    c.h.word_answer = "kiwi";
    c.h.app->insert_word();
    // Exact matching is still on, so the inserted word pairs with "kiwi" and not with "Kiwi".
    QCOMPARE(c.part(CompareListsWindow::Both), QStringList({"kiwi|1"}));
    c.h.app->undo_edit();
    QCOMPARE(c.part(CompareListsWindow::Both), QStringList());
    c.h.app->redo_edit();
    QCOMPARE(c.part(CompareListsWindow::Both), QStringList({"kiwi|1"}));
    // A search, a sort and an alteration change the table, not the stored list: no new
    // comparison is made.
    const std::shared_ptr<const ListComparison> compared = c.window->comparison();
    c.h.ui.search_box->setText("p");
    c.h.app->sort_tree_view(SortColumn::Count);
    c.h.ui.ignore_case_button->click();
    // The table merges "apple" (2) and "Apple" (1) into one row of 3 and sorts by count, while the
    // comparison keeps the two words apart.
    QCOMPARE(c.h.rows(), QStringList({"pear|4|1", "apple|5|3"}));
    // Compares the pointers, not the contents: an equal but newly made comparison would fail.
    QVERIFY(c.window->comparison() == compared);
    // Reload reads the reference again.
    write_file(dir_, "there.csv", "fig\n");
    c.window->reload_reference();
    QCOMPARE(c.part(CompareListsWindow::Both), QStringList({"fig|1"}));
    QVERIFY(FileStamp(there_) != before);  // only the test wrote it
}

void CompareListsTest::largeWorkSaysItIsUpdating() {
    // Low enough that the small test lists count as large and their comparison ends after choose()
    // has returned.
    ToolWork::set_inline_limit(1);
    CompareHarness c(here_);
    c.choose(there_);
    // Must be checked before the event loop runs again, since that is when the result arrives.
    QCOMPARE(c.window->status_label()->text(), "Updating…");
    // While the comparison is pending the actions are disabled, so none can work on parts that are
    // out of date.
    QVERIFY(!c.window->action_button(CompareAction::RemoveFound)->isEnabled());
    // Runs the event loop until the text clears, or fails at the timeout.
    QTRY_COMPARE(c.window->status_label()->text(), QString());
    QVERIFY(c.window->action_button(CompareAction::RemoveFound)->isEnabled());
    QCOMPARE(c.part(CompareListsWindow::OnlyHere), QStringList({"pear|1", "fig|1"}));
}

// The numbers in the questions come from the parts: 4 words and 5 occurrences in both lists, 2 and
// 2 in the open list alone. "Add missing" says 3 occurrences, not the 4 of the reference, because
// "kiwi" is added once although it stands there twice. The added words go to the end, in the
// reference's order.
void CompareListsTest::actions_data() {
    QTest::addColumn<CompareAction>("action");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("remove found")
        << CompareAction::RemoveFound
        << "Remove the 4 words found in the reference from the list, 5 occurrences in all?"
        << QStringList({"pear", "fig"});
    QTest::newRow("keep only found")
        << CompareAction::KeepFound
        << "Keep only the words found in the reference, removing the 2 words not found, 2 "
           "occurrences in all?"
        << QStringList({"Straße", "apple", "Apple", "ΟΔΟΣ", "apple"});
    QTest::newRow("add missing")
        << CompareAction::AddMissing
        << "Add the 3 words of the reference that the list lacks, 3 occurrences in all, one of "
           "each word?"
        << QStringList({"Straße", "apple", "Apple", "pear", "ΟΔΟΣ", "apple", "fig", "STRASSE",
                        "kiwi", "Kiwi"});
}

void CompareListsTest::actions() {
    QFETCH(CompareAction, action);
    QFETCH(QString, question);
    QFETCH(QStringList, after);
    CompareHarness c(here_);
    c.choose(there_);
    // Stamped after the reference was read and before the action, so that a write by the action,
    // its undo or its redo would show.
    const FileStamp reference(there_);
    const FileStamp list(here_);
    const QStringList before = stored_words(*c.h.app);
    c.window->action_button(action)->click();
    QCOMPARE(c.questions, QStringList({question}));
    QCOMPARE(stored_words(*c.h.app), after);
    QVERIFY(c.h.state().unsaved_changes);
    QCOMPARE(FileStamp(there_), reference);
    QCOMPARE(FileStamp(here_), list);  // an edit, not a save
    // One step: one undo takes it all back, one redo applies it again; the parts follow.
    const QStringList parts_after = c.part(CompareListsWindow::Both);
    c.h.app->undo_edit();
    QCOMPARE(stored_words(*c.h.app), before);
    QCOMPARE(c.part(CompareListsWindow::OnlyHere), QStringList({"pear|1", "fig|1"}));
    c.h.app->redo_edit();
    QCOMPARE(stored_words(*c.h.app), after);
    QCOMPARE(c.part(CompareListsWindow::Both), parts_after);
    QCOMPARE(FileStamp(there_), reference);
}

void CompareListsTest::answeredNoChangesNothing() {
    CompareHarness c(here_);
    c.choose(there_);
    c.yes = false;
    const QStringList before = stored_words(*c.h.app);
    c.window->action_button(CompareAction::RemoveFound)->click();
    // The question must have been asked; otherwise the unchanged list would prove nothing about
    // the answer No.
    QCOMPARE(c.questions.size(), 1);
    QCOMPARE(stored_words(*c.h.app), before);
    QVERIFY(!c.h.state().unsaved_changes);
}

void CompareListsTest::failuresKeepThePreviousReference_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // empty: no such file
    QTest::addColumn<QString>("message_start");
    QTest::newRow("missing") << "missing.csv" << QByteArray() << "The file could not be found:";
    // The byte FF occurs in no valid UTF-8 text.
    QTest::newRow("undecodable") << "bad.csv" << QByteArray("ok\nab\xFF\n")
                                 << "The file could not be decoded";
    // The length is given because a QByteArray made from the literal alone would end at the NUL.
    QTest::newRow("NUL character")
        << "nul.csv" << QByteArray("a\0b", 3) << "The file could not be read:";
}

void CompareListsTest::failuresKeepThePreviousReference() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message_start);
    CompareHarness c(here_);
    c.choose(there_);
    const QStringList both = c.part(CompareListsWindow::Both);
    const QStringList list = stored_words(*c.h.app);
    // With no bytes the path is just composed, so no file stands there when it is chosen.
    const QString path = bytes.isEmpty() ? dir_.filePath(name) : write_file(dir_, name, bytes);
    c.choose(path);
    QCOMPARE(c.messages.size(), 1);
    QVERIFY2(c.messages[0].startsWith(message_start), qPrintable(c.messages[0]));
    QVERIFY(c.messages[0].contains(path));
    // The failed path must not stay in the field, since the field and the parts have to speak of
    // the same reference.
    QCOMPARE(c.window->reference_path_edit()->text(), there_);
    QCOMPARE(c.part(CompareListsWindow::Both), both);
    QCOMPARE(stored_words(*c.h.app), list);
    // The reference kept is the one reloaded.
    c.window->reload_reference();
    // Still the one message from before: had the failed path been kept, the reload would have
    // failed and added a second.
    QCOMPARE(c.messages.size(), 1);
    QCOMPARE(c.part(CompareListsWindow::Both), both);
}

void CompareListsTest::theOpenListAsItsOwnReference() {
    CompareHarness c(here_);
    c.window->match_case_button()->setChecked(true);
    c.choose(here_);
    QCOMPARE(c.part(CompareListsWindow::OnlyHere), QStringList());
    QCOMPARE(c.part(CompareListsWindow::OnlyThere), QStringList());
    // With the same file on both sides, the words and occurrences agree exactly: "apple" twice and
    // five others once make 6 and 7.
    QCOMPARE(c.counts(CompareListsWindow::Both),
             "6 words, 7 occurrences here\n6 words, 7 occurrences in the reference");
    // Nothing would be removed and nothing added, so neither action is offered.
    QVERIFY(!c.window->action_button(CompareAction::KeepFound)->isEnabled());
    QVERIFY(!c.window->action_button(CompareAction::AddMissing)->isEnabled());
}

void CompareListsTest::savePartRefusesTheTwoListsAndReadsBack() {
    CompareHarness c(here_);
    c.choose(there_);
    const FileStamp list(here_);
    const FileStamp reference(there_);
    // Sets which part save_part() writes.
    c.window->select_part(CompareListsWindow::OnlyThere);
    // The same files under other names are refused too.
    for (const QString& refused :
         {here_, there_, dir_.path() + "/./here.csv",
          dir_.path() + "/../" + QFileInfo(dir_.path()).fileName() + "/there.csv"}) {
        // The last two paths reach the same files through "." and "..", so comparing path texts
        // would let them pass.
        c.save_answer = refused;
        c.window->save_part();
    }
    QCOMPARE(c.messages.size(), 4);
    QVERIFY(c.messages[0].startsWith("A part cannot be saved over the open list:"));
    QVERIFY(c.messages[1].startsWith("A part cannot be saved over the reference:"));
    QCOMPARE(FileStamp(here_), list);
    QCOMPARE(FileStamp(there_), reference);

    c.save_answer = dir_.filePath("only there.csv");
    c.window->save_part();
    // A successful save is told in the status label, not in a message, so the count stays at the
    // four refusals.
    QCOMPARE(c.messages.size(), 4);
    // Reads c.save_answer when called, so the same lambda serves both saves.
    const auto saved = [&c] {
        return read_safe_words_tessary(QFile::encodeName(c.save_answer).toStdString(),
                                       YesNoQuestion())
            .words.to_vector();
    };
    // One entry per distinct word: "kiwi" is saved once although its count is 2.
    QCOMPARE(saved(), (std::vector<std::string>{"STRASSE", "kiwi", "Kiwi"}));
    QCOMPARE(c.window->status_label()->text(), "3 words saved to only there.csv");
    // A click in a part's list makes it the part saved.
    QTableView* both = c.window->part_view(CompareListsWindow::Both);
    // visualRect() gives viewport coordinates, so the click goes to the viewport and not to the
    // view around it.
    QTest::mouseClick(both->viewport(), Qt::LeftButton, {},
                      both->visualRect(both->model()->index(0, 0)).center());
    c.save_answer = dir_.filePath("both.csv");
    c.window->save_part();
    QCOMPARE(saved(), (std::vector<std::string>{"Straße", "apple", "Apple", "ΟΔΟΣ"}));
}

void CompareListsTest::selectingWordsSelectsTheirRows() {
    CompareHarness c(here_);
    c.choose(there_);
    QTableView* view = c.window->part_view(CompareListsWindow::Both);
    // Rows 1 and 2 of this part are "apple" and "Apple", over both columns.
    view->selectionModel()->select(
        QItemSelection(view->model()->index(1, 0), view->model()->index(2, 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QStringList selected;
    for (const QModelIndex& row : c.h.ui.tree->selectionModel()->selectedRows())
        selected << row.data().toString();
    // The order of selectedRows() is not fixed, so the words are sorted; capitals come first.
    selected.sort();
    QCOMPARE(selected, QStringList({"Apple", "apple"}));
}

void CompareListsTest::aDroppedFileIsTheReference() {
    CompareHarness c(here_);
    const QStringList list = stored_words(*c.h.app);
    // The events keep just a pointer to the data, so it has to outlive both.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(there_)});
    const QPoint centre = c.window->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event goes first, as in a real drag, where a widget gets a drop after it has
    // accepted the drag.
    QApplication::sendEvent(c.window, &enter);
    QApplication::sendEvent(c.window, &drop);
    QVERIFY(drop.isAccepted());
    // Waits, because the file may be read after the drop event has been handled.
    QTRY_COMPARE(c.window->reference_path_edit()->text(), there_);
    QCOMPARE(c.part(CompareListsWindow::OnlyHere), QStringList({"pear|1", "fig|1"}));
    QCOMPARE(stored_words(*c.h.app), list);  // not opened in the main window
    // The main window still names its own list, so the drop reached this tool alone.
    QCOMPARE(c.h.ui.browse_path->text(), here_);
}

QTEST_MAIN(CompareListsTest)
#include "compare_lists_test.moc"
