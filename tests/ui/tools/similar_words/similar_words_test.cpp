// The Similar Words window: one instance, findings that follow the table (inline and on a
// worker), the shortest word and case pairs, Find, selection in the main table, keep words and
// the reference's, Merge with undo and redo and only with a finding chosen, nothing done while
// closed, and its model under QAbstractItemModelTester.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include "ui/tools/compare_lists/compare_lists_window.h"
#include "ui/tools/similar_words/finding_words_model.h"
#include "ui/tools/similar_words/similar_findings_model.h"
#include "ui/tools/similar_words/similar_words_window.h"
#include "ui/tools/tool_kinds.h"
#include "ui/tools/tool_work.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

QStringList finding_lines(const QAbstractItemModel& model) {
    return model_lines(model);
}

QTableView* findings_view(const SimilarWordsWindow& window) {
    return window.findChild<QTableView*>("similar_findings");
}

// Makes `row` the current and only selected finding.
void select_finding(const SimilarWordsWindow& window, int row,
                    QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect) {
    QTableView* view = findings_view(window);
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                            how | QItemSelectionModel::Rows);
}

QString summary(const SimilarWordsWindow& window) {
    return window.findChild<QLabel*>("similar_summary")->text();
}

}  // namespace

class SimilarWordsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnceAndShowsTheGroups();
    void slipsAndTheTableNarrowed();
    void selectingFindingsSelectsTheirRows();
    void mergeIsOneEditWithUndoAndRedo();
    void mergeUnderIgnoreCaseReplacesTheShownWords();
    void largeWorkRunsOnAWorker();
    void shortWordsAndCasePairsLeftOut();
    void findShowsTheFindingsWithTheText();
    void mergeIsEnabledOnlyWhileAFindingIsChosen();
    void keepWordsThatTheReferenceHas();
    void aClosedWindowComputesNothing();

private:
    SimilarWordsWindow* open_window();

    QTemporaryDir dir_;
    std::unique_ptr<Harness> h_;
};

void SimilarWordsTest::init() {
    h_ = std::make_unique<Harness>();
    h_->open(write_file(dir_, "words.csv",
                        "Caf\xC3\xA9,cafe,cafe,CAFE,ca-fe\n"
                        "form,from,from,from,forms\n"
                        "colour,color,color,receive,recieve,!!\n"));
    QCOMPARE(h_->state().tessary->size(), std::size_t{16});
}

void SimilarWordsTest::cleanup() {
    h_.reset();
    ToolWork::set_inline_limit(50'000);
}

SimilarWordsWindow* SimilarWordsTest::open_window() {
    h_->ui.inspect_buttons[0]->click();
    auto* window = h_->win->findChild<SimilarWordsWindow*>();
    if (window != nullptr && !window->property("tested").toBool()) {
        window->setProperty("tested", true);
        for (QAbstractItemModel* model :
             {static_cast<QAbstractItemModel*>(window->findings_model()),
              static_cast<QAbstractItemModel*>(window->words_model())})
            new QAbstractItemModelTester(
                model, QAbstractItemModelTester::FailureReportingMode::QtTest, window);
    }
    return window;
}

void SimilarWordsTest::opensOnceAndShowsTheGroups() {
    QVERIFY(h_->ui.inspect_buttons[0]->isEnabled());
    SimilarWordsWindow* window = open_window();
    QVERIFY(window != nullptr);
    QCOMPARE(window->windowTitle(), QString("Similar Words"));
    QVERIFY(window->isVisible());
    h_->ui.inspect_buttons[0]->click();
    QCOMPARE(h_->win->findChildren<SimilarWordsWindow*>().size(), 1);
    QCOMPARE(summary(*window), QString("1 group holding 4 words (of 12)"));
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList{"cafe (2)|ca-fe (1), CAFE (1), Caf\u00E9 (1)|5"});
    // The current finding's words, one a row, the keep word marked and bold.
    select_finding(*window, 0);
    const FindingWordsModel& words = *window->words_model();
    QCOMPARE(model_lines(words),
             QStringList({"\u2605 cafe|2", "ca-fe|1", "CAFE|1", "Caf\u00E9|1"}));
    QVERIFY(words.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!words.index(1, 0).data(Qt::FontRole).isValid());
}

void SimilarWordsTest::slipsAndTheTableNarrowed() {
    SimilarWordsWindow* window = open_window();
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList({"from (3)|form (1)|4", "cafe (2)|ca-fe (1)|3", "color (2)|colour (1)|3",
                          "form (1)|forms (1)|2", "receive (1)|recieve (1)|2"}));
    QCOMPARE(summary(*window), QString("5 pairs holding 9 words (of 12)"));
    // A search narrows the table and the findings follow it.
    QTest::keyClicks(h_->ui.search_box, "fo");
    QCOMPARE(finding_lines(*window->findings_model()), QStringList({"form (1)|forms (1)|2"}));
}

void SimilarWordsTest::selectingFindingsSelectsTheirRows() {
    SimilarWordsWindow* window = open_window();
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    select_finding(*window, 0);
    select_finding(*window, 2, QItemSelectionModel::Select);
    QStringList selected;
    for (const QModelIndex& index : h_->ui.tree->selectionModel()->selectedRows())
        selected << index.data().toString();
    selected.sort();
    QCOMPARE(selected, QStringList({"color", "colour", "form", "from"}));
}

void SimilarWordsTest::mergeIsOneEditWithUndoAndRedo() {
    SimilarWordsWindow* window = open_window();
    // "Café" made the keep word by a double-click on its row in the finding's words.
    select_finding(*window, 0);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* words_view = window->findChild<QTableView*>("similar_finding_words");
    words_view->scrollTo(words_view->model()->index(3, 0));
    const QPoint cafe = words_view->visualRect(words_view->model()->index(3, 0)).center();
    // As the system delivers one: a click, then the double-click event.
    QTest::mouseClick(words_view->viewport(), Qt::LeftButton, {}, cafe);
    QTest::mouseDClick(words_view->viewport(), Qt::LeftButton, {}, cafe);
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList{"Caf\u00E9 (1)|cafe (2), ca-fe (1), CAFE (1)|5"});
    QCOMPARE(model_lines(*window->words_model()).at(3), QString("\u2605 Caf\u00E9|1"));
    QTableView* view = findings_view(*window);
    const QStringList before = stored_words(*h_->app);
    window->findChild<QPushButton*>("similar_merge_button")->click();
    QCOMPARE(h_->ui.unique_word_count_label->text(), QString("Unique Words Count: 9"));
    QVERIFY(h_->rows().contains("Caf\u00E9|4|5"));
    QVERIFY(h_->state().unsaved_changes);
    QCOMPARE(stored_words(*h_->app).count("Caf\u00E9"), 5);
    QCOMPARE(stored_words(*h_->app).size(), before.size());
    QCOMPARE(summary(*window), QString("0 groups holding 0 words (of 9)"));
    // Ctrl+Z in the tool's window takes the whole merge back, Ctrl+Y applies it again.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stored_words(*h_->app), before);
    QVERIFY(!h_->state().unsaved_changes);
    QCOMPARE(summary(*window), QString("1 group holding 4 words (of 12)"));
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stored_words(*h_->app).count("Caf\u00E9"), 5);
    QVERIFY(h_->state().unsaved_changes);
}

void SimilarWordsTest::mergeUnderIgnoreCaseReplacesTheShownWords() {
    h_->ui.ignore_case_button->click();
    SimilarWordsWindow* window = open_window();
    // Shown: cafe (3 with CAFE), ca-fe, café. As Edit does, the merge replaces the stored
    // entries equal to the shown words: "Café" and "CAFE" are not shown and stay.
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList{"cafe (3)|ca-fe (1), caf\u00E9 (1)|5"});
    select_finding(*window, 0);
    window->merge_selected();
    const QStringList stored = stored_words(*h_->app);
    QCOMPARE(stored.count("cafe"), 3);
    QCOMPARE(stored.count("CAFE"), 1);
    QCOMPARE(stored.count("Caf\u00E9"), 1);
    QVERIFY(h_->state().unsaved_changes);
}

void SimilarWordsTest::largeWorkRunsOnAWorker() {
    ToolWork::set_inline_limit(1);
    SimilarWordsWindow* window = open_window();
    QCOMPARE(summary(*window), QString("Updating\u2026"));
    QVERIFY(!window->findChild<QPushButton*>("similar_merge_button")->isEnabled());
    QTRY_COMPARE(summary(*window), QString("1 group holding 4 words (of 12)"));
    // An edit while the window is open: the findings follow it on the worker too.
    h_->select("forms");
    h_->ui.remove_button->click();
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    QTRY_COMPARE(summary(*window), QString("4 pairs holding 8 words (of 11)"));
}

void SimilarWordsTest::shortWordsAndCasePairsLeftOut() {
    SimilarWordsWindow* window = open_window();
    // Case pairs are a matter of One Slip Apart only.
    QVERIFY(!window->skip_case_box()->isEnabled());
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    QVERIFY(window->skip_case_box()->isEnabled());
    window->min_length_box()->setValue(5);
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList({"color (2)|colour (1)|3", "receive (1)|recieve (1)|2"}));
    QCOMPARE(summary(*window), QString("2 pairs holding 4 words (of 12)"));
    window->min_length_box()->setValue(1);
    // "receive" edited into "Recieve": a pair with "recieve" that differs only in case.
    h_->word_answer = "Recieve";
    QVERIFY(h_->select("receive"));
    h_->ui.edit_button->click();
    QVERIFY(finding_lines(*window->findings_model()).contains("Recieve (1)|recieve (1)|2"));
    window->skip_case_box()->setChecked(true);
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList({"from (3)|form (1)|4", "cafe (2)|ca-fe (1)|3", "color (2)|colour (1)|3",
                          "form (1)|forms (1)|2"}));
}

void SimilarWordsTest::findShowsTheFindingsWithTheText() {
    SimilarWordsWindow* window = open_window();
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    // In any case, and the summary counts what is shown.
    QTest::keyClicks(window->find_box(), "FO");
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList({"from (3)|form (1)|4", "form (1)|forms (1)|2"}));
    QCOMPARE(summary(*window), QString("2 pairs holding 3 words (of 12)"));
    // The rows shown stand for their findings: the current one's words, the main table's
    // selection, the merge.
    select_finding(*window, 1);
    QCOMPARE(model_lines(*window->words_model()), QStringList({"\u2605 form|1", "forms|1"}));
    QStringList selected;
    for (const QModelIndex& index : h_->ui.tree->selectionModel()->selectedRows())
        selected << index.data().toString();
    selected.sort();
    QCOMPARE(selected, QStringList({"form", "forms"}));
    window->merge_button()->click();
    QVERIFY(!stored_words(*h_->app).contains("forms"));
    QCOMPARE(finding_lines(*window->findings_model()), QStringList({"from (3)|form (2)|5"}));
    QTest::keyClicks(window->find_box(), "zz");
    QCOMPARE(window->findings_model()->rowCount(), 0);
    QCOMPARE(summary(*window), QString("0 pairs holding 0 words (of 11)"));
    window->find_box()->clear();
    QCOMPARE(window->findings_model()->rowCount(), 4);
}

void SimilarWordsTest::mergeIsEnabledOnlyWhileAFindingIsChosen() {
    SimilarWordsWindow* window = open_window();
    QPushButton* merge = window->merge_button();
    QCOMPARE(window->findings_model()->rowCount(), 1);
    QVERIFY(!merge->isEnabled());
    select_finding(*window, 0);
    QVERIFY(merge->isEnabled());
    findings_view(*window)->clearSelection();
    QVERIFY(!merge->isEnabled());
    // Find shows other rows: what was chosen is no longer.
    select_finding(*window, 0);
    QTest::keyClicks(window->find_box(), "caf");
    QCOMPARE(window->findings_model()->rowCount(), 1);
    QVERIFY(!merge->isEnabled());
    select_finding(*window, 0);
    QVERIFY(merge->isEnabled());
    // A new search of the findings chooses nothing either.
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    QVERIFY(!merge->isEnabled());
}

void SimilarWordsTest::keepWordsThatTheReferenceHas() {
    SimilarWordsWindow* window = open_window();
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    h_->ui.inspect_buttons[1]->click();
    auto* compare = h_->win->findChild<CompareListsWindow*>();
    QVERIFY(compare != nullptr);
    const QString reference = write_file(dir_, "reference.csv", "Colour,form\n");
    compare->ask_reference_path = [&] { return reference; };
    compare->choose_reference();
    // Without Match Case "Colour" finds colour, kept over color's higher count.
    QCOMPARE(finding_lines(*window->findings_model()),
             QStringList({"form \u2713 (1)|from (3)|4", "cafe (2)|ca-fe (1)|3",
                          "colour \u2713 (1)|color (2)|3", "form \u2713 (1)|forms (1)|2",
                          "receive (1)|recieve (1)|2"}));
    select_finding(*window, 2);
    QCOMPARE(model_lines(*window->words_model()),
             QStringList({"\u2605 colour \u2713|1", "color|2"}));
    compare->match_case_button()->setChecked(true);
    QCOMPARE(finding_lines(*window->findings_model()).at(2), QString("color (2)|colour (1)|3"));
}

void SimilarWordsTest::aClosedWindowComputesNothing() {
    SimilarWordsWindow* window = open_window();
    const QString unique = h_->ui.unique_word_count_label->text();
    window->close();
    QVERIFY(!window->findings_model()->findings());
    QCOMPARE(window->findings_model()->rowCount(), 0);
    QTest::keyClicks(h_->ui.search_box, "c");
    QVERIFY(!window->findings_model()->findings());
    QTest::keyClick(h_->ui.search_box, Qt::Key_Backspace);
    QCOMPARE(h_->ui.unique_word_count_label->text(), unique);
    // Opened again, it follows the table as it is now.
    h_->ui.inspect_buttons[0]->click();
    QCOMPARE(summary(*window), QString("1 group holding 4 words (of 12)"));
}

QTEST_MAIN(SimilarWordsTest)
#include "similar_words_test.moc"
