// The Replace window: one instance, a preview that follows each keystroke, Match Case, the
// common rules and the table; compile errors and runaway patterns; refused results; selection
// in the main table; Replace All asked first and undone in one step; the worker; nothing done
// while closed; and its model under QAbstractItemModelTester.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "ui/tools/replace/replace_preview_model.h"
#include "ui/tools/replace/replace_window.h"
#include "ui/tools/tool_work.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

// Drives the Replace window through a main window, mostly by its own fields and buttons, and
// compares the preview rows, the summary line and the stored list. init() gives each test a new
// Harness with the same ten-entry list; the test then calls open_window(), which sets window_. The
// helpers field(), summary() and replace_all_button() go through window_, so they need that call
// first. Checks follow input directly because small work is done inline; only the worker test has
// to wait. The window's yes/no questions never reach a dialog: answer_ answers them and questions_
// records them.
class ReplaceWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnceAndPreviewsEachKeystroke();
    void matchCaseAndTheTableNarrowTheWords();
    void commonRulesFillBothFields();
    void aBadOrRunawayPatternSaysWhy();
    void aResultTheListCannotHoldIsRefused();
    void selectingPreviewRowsSelectsTheirWords();
    void replaceAllAsksAndIsOneEditWithUndoAndRedo();
    void largeWorkRunsOnAWorker();
    void aClosedWindowComputesNothing();

private:
    ReplaceWindow* open_window();
    // Finds the field by its object name; the name must match one in the window, as the result is
    // used unchecked.
    QLineEdit* field(const char* name) const { return window_->findChild<QLineEdit*>(name); }
    QString summary() const { return window_->summary_label()->text(); }
    QPushButton* replace_all_button() const {
        return window_->findChild<QPushButton*>("replace_all_button");
    }

    // Shared by all the tests of the run, so init() writes words.csv anew each time.
    QTemporaryDir dir_;
    std::unique_ptr<Harness> h_;
    // Not owned: it is found as a child of the main window and dies with h_.
    ReplaceWindow* window_ = nullptr;
    QStringList questions_;
    bool answer_ = true;
};

void ReplaceWindowTest::init() {
    h_ = std::make_unique<Harness>();
    // Four entries, then six. The typographic don’t stands twice, which gives a word with two
    // occurrences, and the plain don't is there for it to collide with.
    h_->open(write_file(dir_, "words.csv",
                        "don\xE2\x80\x99t,\xE2\x80\x98quoted\xE2\x80\x99,don't,don\xE2\x80\x99t\n"
                        " spaced ,spaced,12 dice,Cats,cats,cat\n"));
    // Counts entries, not distinct words: the repeated don’t makes ten of nine words.
    QCOMPARE(h_->state().tessary->size(), std::size_t{10});
    questions_.clear();
    answer_ = true;
    window_ = nullptr;
}

// Qt Test runs this after each test, a failed one too. The inline limit is static and outlives the
// Harness, so a limit of 1 left behind would send the next test's work to the worker and break its
// immediate checks.
void ReplaceWindowTest::cleanup() {
    h_.reset();
    ToolWork::set_inline_limit(50'000);
}

ReplaceWindow* ReplaceWindowTest::open_window() {
    h_->win->findChild<QPushButton*>("replace_button")->click();
    window_ = h_->win->findChild<ReplaceWindow*>();
    // The property marks a window already prepared, so that calling this again on the same window
    // does not attach a second model tester.
    if (window_ != nullptr && !window_->property("tested").toBool()) {
        window_->setProperty("tested", true);
        // Checks the model's signals and indexes on every change and reports a breach as a test
        // failure. The window is its parent and deletes it.
        new QAbstractItemModelTester(window_->preview_model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     window_);
        // Captures this, which is sound because cleanup() destroys the window while the test
        // object still lives.
        window_->ask_yes_no = [this](const QString& question) {
            questions_ << question;
            return answer_;
        };
    }
    return window_;
}

void ReplaceWindowTest::opensOnceAndPreviewsEachKeystroke() {
    QVERIFY(open_window() != nullptr);
    QCOMPARE(window_->windowTitle(), QString("Replace"));
    QVERIFY(window_->isVisible());
    h_->win->findChild<QPushButton*>("replace_button")->click();
    QCOMPARE(h_->win->findChildren<ReplaceWindow*>().size(), 1);
    QCOMPARE(summary(), QString("Type a pattern to find."));
    QVERIFY(!replace_all_button()->isEnabled());
    // Each keystroke previews again; the rows come in the Word order.
    QTest::keyClicks(field("replace_find"), "s");
    // Without Match Case, "s" also finds words by a capital S. A row holds the word, its result
    // and its number of occurrences; the empty replacement deletes the match.
    QCOMPARE(model_lines(*window_->preview_model()),
             QStringList({" spaced | paced |1", "Cats|Cat|1", "cats|cat|1", "spaced|paced|1"}));
    QTest::keyClicks(field("replace_find"), "$");
    // " spaced " drops out because it ends in a space, "spaced" because it ends in "d".
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"Cats|Cat|1", "cats|cat|1"}));
    // The one collision is cats, which becomes the listed "cat"; "Cat" differs from it in case and
    // does not count.
    QCOMPARE(summary(), QString("2 words change (2 occurrences); 0 become empty and are removed; "
                                "1 becomes a word the table already shows."));
    QTest::keyClicks(field("replace_with"), "z");
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"Cats|Catz|1", "cats|catz|1"}));
    QCOMPARE(summary(), QString("2 words change (2 occurrences); 0 become empty and are removed; "
                                "0 become a word the table already shows."));
    QVERIFY(replace_all_button()->isEnabled());
}

void ReplaceWindowTest::matchCaseAndTheTableNarrowTheWords() {
    open_window();
    field("replace_find")->setText("^c");
    field("replace_with")->setText("k");
    QCOMPARE(model_lines(*window_->preview_model()),
             QStringList({"cat|kat|1", "Cats|kats|1", "cats|kats|1"}));
    window_->findChild<QCheckBox*>("replace_match_case")->click();
    // Only the capital C of "Cats" stops matching.
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"cat|kat|1", "cats|kats|1"}));
    // The preview follows a search in the main window, and Ignore Case's shown words.
    QTest::keyClicks(h_->ui.search_box, "cats");
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"cats|kats|1"}));
    h_->ui.ignore_case_button->click();
    // Ignore Case shows Cats and cats as one word, so its single row now stands for two
    // occurrences.
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"cats|kats|2"}));
    QCOMPARE(summary(), QString("1 word changes (2 occurrences); 0 become empty and are removed; "
                                "0 become a word the table already shows."));
}

void ReplaceWindowTest::commonRulesFillBothFields() {
    open_window();
    auto* rules = window_->findChild<QComboBox*>("replace_rules");
    QCOMPARE(rules->count(), 7);
    QCOMPARE(rules->itemText(2), QString("Straighten single quotes"));
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex(), so the
    // test emits it itself.
    emit rules->activated(2);
    QCOMPARE(field("replace_find")->text(), QString("[\u2018\u2019]"));
    QCOMPARE(field("replace_with")->text(), QString("'"));
    QCOMPARE(model_lines(*window_->preview_model()),
             QStringList({"\u2018quoted\u2019|'quoted'|1", "don\u2019t|don't|2"}));
    // Three occurrences are one of ‘quoted’ and two of don’t. Only don’t turns into a listed word,
    // the plain don't.
    QCOMPARE(summary(), QString("2 words change (3 occurrences); 0 become empty and are removed; "
                                "1 becomes a word the table already shows."));
    window_->choose_rule(0);  // "Trim spaces"
    QCOMPARE(field("replace_find")->text(), QString("^\\s+|\\s+$"));
    QCOMPARE(field("replace_with")->text(), QString());
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({" spaced |spaced|1"}));
    window_->choose_rule(3);  // "Delete digits": "12 dice" becomes " dice"
    QCOMPARE(rules->currentText(), QString("Delete digits"));
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"12 dice| dice|1"}));
    // Typed over, the pattern is no longer the rule's.
    QTest::keyClicks(field("replace_with"), "_");
    // Index 0 is what the box falls back to once a field is edited by hand.
    QCOMPARE(rules->currentIndex(), 0);
    // Both digits are replaced one by one, yet the last column stays 1: it counts entries of the
    // word, not matches within it.
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"12 dice|__ dice|1"}));
}

void ReplaceWindowTest::aBadOrRunawayPatternSaysWhy() {
    open_window();
    field("replace_find")->setText("ab(c");
    // Offset 4 is the end of the four-character pattern, where the parenthesis is still open.
    QCOMPARE(summary(), QString("The pattern does not compile: U_REGEX_MISMATCHED_PAREN at line "
                                "1, offset 4."));
    QCOMPARE(window_->preview_model()->rowCount(), 0);
    QVERIFY(!replace_all_button()->isEnabled());
    field("replace_find")->setText("(a)");
    // The pattern has one group, so $2 refers to none.
    field("replace_with")->setText("$2");
    QVERIFY(summary().startsWith("The replacement does not fit the pattern"));
    // A pattern that backtracks without end stops at the time limit, the window still answers.
    h_->open(write_file(dir_, "long.csv", QByteArray(40, 'a') + "b,ok\n"));
    field("replace_with")->setText("x");
    field("replace_find")->setText("(a+)+$");
    QCOMPARE(summary(), QString("The pattern took too long on the word \"%1b\"; the preview "
                                "stopped.")
                            .arg(QString(40, 'a')));
    QVERIFY(!replace_all_button()->isEnabled());
    // A simple pattern after the stopped one must preview normally, which shows that the failure
    // leaves nothing behind.
    field("replace_find")->setText("o");
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"ok|xk|1"}));
}

void ReplaceWindowTest::aResultTheListCannotHoldIsRefused() {
    open_window();
    field("replace_find")->setText("a");
    field("replace_with")->setText("\t");
    // The five are " spaced ", spaced, Cats, cats and cat. The counts are still given, and the
    // refusal names the first row.
    QCOMPARE(summary(), QString("5 words change (5 occurrences); 0 become empty and are removed; "
                                "0 become a word the table already shows.\nReplace All is "
                                "refused: \" spaced \" would become a word holding a tab."));
    QVERIFY(!replace_all_button()->isEnabled());
    // Called directly because a click on a disabled button does nothing; the refusal has to come
    // before the question.
    window_->replace_all();
    QVERIFY(questions_.isEmpty());
    QVERIFY(!h_->state().unsaved_changes);
}

void ReplaceWindowTest::selectingPreviewRowsSelectsTheirWords() {
    open_window();
    field("replace_find")->setText("s$");
    auto* view = window_->findChild<QTableView*>("replace_preview");
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Select without Clear adds the second row to the first, so the main table must show both
    // words.
    view->selectionModel()->select(view->model()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList selected;
    for (const QModelIndex& index : h_->ui.tree->selectionModel()->selectedRows())
        selected << index.data().toString();
    // Sorted so that the check does not depend on the order of the selection; capitals sort first.
    selected.sort();
    QCOMPARE(selected, QStringList({"Cats", "cats"}));
}

void ReplaceWindowTest::replaceAllAsksAndIsOneEditWithUndoAndRedo() {
    open_window();
    // "12 dice", "spaced" and " spaced " change; "cat", "Cats" and "cats" become empty and go.
    field("replace_find")->setText("^cats?$|a|\\d+ ");
    field("replace_with")->setText("");
    // A word whose result is empty is shown as "(removed)".
    QCOMPARE(model_lines(*window_->preview_model()),
             QStringList({" spaced | spced |1", "12 dice|dice|1", "cat|(removed)|1",
                          "Cats|(removed)|1", "cats|(removed)|1", "spaced|spced|1"}));
    const QString numbers(
        "6 words change (6 occurrences); 3 become empty and are removed; "
        "0 become a word the table already shows");
    QCOMPARE(summary(), numbers + ".");
    const QStringList before = stored_words(*h_->app);
    // Answering no must leave both the list and its unsaved mark untouched.
    answer_ = false;
    replace_all_button()->click();
    QCOMPARE(questions_, QStringList{numbers + ".\n\nReplace them all?"});
    QCOMPARE(stored_words(*h_->app), before);
    QVERIFY(!h_->state().unsaved_changes);
    answer_ = true;
    replace_all_button()->click();
    // Ten entries less the three removed, in list order; the second don’t stays, as duplicates are
    // not merged.
    const QStringList after(
        {"don\u2019t", "\u2018quoted\u2019", "don't", "don\u2019t", " spced ", "spced", "dice"});
    QCOMPARE(stored_words(*h_->app), after);
    QVERIFY(h_->state().unsaved_changes);
    // The preview follows the edit: nothing is left to change.
    QCOMPARE(window_->preview_model()->rowCount(), 0);
    // Ctrl+Z in the tool's window takes the whole replace back, Ctrl+Y applies it again.
    window_->activateWindow();
    // Activation is asynchronous, and shortcuts reach only the active window, so the keys must
    // wait for it.
    QVERIFY(QTest::qWaitForWindowActive(window_));
    auto* view = window_->findChild<QTableView*>("replace_preview");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stored_words(*h_->app), before);
    // Undo returns to the list as opened, so it no longer counts as changed.
    QVERIFY(!h_->state().unsaved_changes);
    QCOMPARE(window_->preview_model()->rowCount(), 6);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stored_words(*h_->app), after);
    QVERIFY(h_->state().unsaved_changes);
}

void ReplaceWindowTest::largeWorkRunsOnAWorker() {
    // Set before the window opens, so that the ten entries are over the limit from the first
    // preview on.
    ToolWork::set_inline_limit(1);
    open_window();
    field("replace_find")->setText("s$");
    QCOMPARE(summary(), QString("Updating\u2026"));
    QVERIFY(!replace_all_button()->isEnabled());
    // A keystroke while the worker runs: the older preview is dropped, the newer one shown.
    QTest::keyClicks(field("replace_with"), "S");
    // Runs the event loop until the text matches. The older preview would report one listed word,
    // as cats becomes "cat"; with "S" there is none, so the text tells the two apart.
    QTRY_COMPARE(summary(),
                 QString("2 words change (2 occurrences); 0 become empty and are removed; "
                         "0 become a word the table already shows."));
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"Cats|CatS|1", "cats|catS|1"}));
}

void ReplaceWindowTest::aClosedWindowComputesNothing() {
    open_window();
    field("replace_find")->setText("s");
    QVERIFY(window_->preview_model()->rowCount() > 0);
    window_->close();
    // Closing drops the preview but keeps the window object and its fields, which is why "s" is
    // still the pattern below.
    QVERIFY(!window_->preview_model()->preview());
    QTest::keyClicks(h_->ui.search_box, "cat");
    QVERIFY(!window_->preview_model()->preview());
    // Opened again, it follows the table as it is now: the search shows the cats alone.
    h_->win->findChild<QPushButton*>("replace_button")->click();
    QCOMPARE(model_lines(*window_->preview_model()), QStringList({"Cats|Cat|1", "cats|cat|1"}));
}

// Supplies main() with a QApplication and runs the private slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ReplaceWindowTest)
#include "replace_window_test.moc"
