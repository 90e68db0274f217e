// The Statistics window: one non-modal window whose figures and chart series follow the shown
// table through searches, alterations, edits and undo; its worker road, copy and Save Image.
#include <QAbstractItemModelTester>
#include <QAreaSeries>
#include <QCheckBox>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "engine/inspect/list_statistics.h"
#include "ui/tools/statistics/statistics_charts.h"
#include "ui/tools/statistics/statistics_window.h"
#include "ui/tools/tool_work.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// pear 3, apple 1, plum 1, fig 1, kiwi 1.
const QByteArray kFile = "pear,apple,pear,plum,fig,pear,kiwi\n";

// Clicks the third Inspect button and looks the window up among the main window's children. A
// second call clicks again and should yield the same object; the result is null when no such
// window exists.
StatisticsWindow* open_statistics(Harness& h) {
    h.ui.inspect_buttons.at(2)->click();
    return h.win->findChild<StatisticsWindow*>();
}

// The figures the window shows, as the driver names and writes them.
QStringList shown_figures(const StatisticsWindow& window) {
    QStringList lines;
    for (const StatisticFigure& f : statistic_figures(window.statistics()))
        lines << QString::fromStdString(f.name + " " + f.value);
    return lines;
}

// The figures of the table the main window shows now, computed afresh.
QStringList table_figures(const Harness& h) {
    // Works from the main window's own word counter and never touches the Statistics window, so a
    // window that missed an update gives a different list from this one.
    QStringList lines;
    const ListStatistics s = list_statistics(*h.state().word_counter);
    for (const StatisticFigure& f : statistic_figures(s))
        lines << QString::fromStdString(f.name + " " + f.value);
    return lines;
}

// Column 0 of the figures model holds a figure's name and column 1 its value, so this reads the
// value as the user sees it.
QString figure_text(const StatisticsWindow& window, int row) {
    return window.figures_view()->model()->index(row, 1).data().toString();
}

// The bars as drawn: each is four points of the area's outline, its top the middle two.
QList<QPointF> bar_outline(const LengthChart& chart) {
    // An empty series list gives null from value(0), and a series of another type gives null from
    // the cast. Both end as an empty outline, so a comparison fails instead of a null pointer
    // being followed.
    const auto* bars = qobject_cast<QAreaSeries*>(chart.chart()->series().value(0));
    return bars != nullptr ? bars->upperSeries()->points() : QList<QPointF>();
}

// Steps from one bar's top left point to the next. Three bars make twelve points, and their
// heights are read at indexes 1, 5 and 9.
QList<double> bar_values(const LengthChart& chart) {
    QList<double> values;
    const QList<QPointF> outline = bar_outline(chart);
    for (qsizetype i = 1; i < outline.size(); i += 4) values << outline[i].y();
    return values;
}

// A bar's length is the middle of its top edge. A top running from 2.6 to 3.4 would give 3, so the
// result does not depend on how wide the bars are drawn.
QList<double> bar_lengths(const LengthChart& chart) {
    QList<double> lengths;
    const QList<QPointF> outline = bar_outline(chart);
    for (qsizetype i = 1; i + 1 < outline.size(); i += 4)
        lengths << (outline[i].x() + outline[i + 1].x()) / 2;
    return lengths;
}

// The texts that the chart's scene draws: its title, the axes' titles and labels.
QStringList drawn_texts(const LengthChart& chart) {
    QStringList texts;
    // QGraphicsItem is not a QObject, hence dynamic_cast. The rich and the simple text item are
    // unrelated classes, so each needs its own cast, and hidden items are left out because the
    // user cannot see them.
    for (const QGraphicsItem* item : chart.scene()->items()) {
        if (!item->isVisible()) continue;
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item))
            texts << text->toPlainText();
        else if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item))
            texts << simple->text();
    }
    return texts;
}

// One word of each length, "aaa…" written out.
QByteArray words_of_lengths(const QList<int>& lengths) {
    // Words of different lengths are different words, so a list of n distinct lengths gives n
    // distinct words, each occurring once.
    QByteArray list;
    for (const int length : lengths) list += QByteArray(length, 'a') + "\n";
    return list;
}

}  // namespace

class StatisticsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after each test, a failed one included. The inline limit is static and
    // would otherwise carry the worker test's limit of 1 into the tests after it.
    void cleanup() { ToolWork::set_inline_limit(50'000); }
    void opensOneNonModalWindow();
    void figuresFollowTheShownTable();
    void chartSeriesHoldTheTablesData();
    void largeTableIsComputedOnAWorker();
    void closedWindowComputesNothing();
    void copiesTheSelectedFigures();
    void saveImageWritesPngAndSvg();
    void figuresModelPassesTheTester();
    void lengthLabelsFitAtAnyNumberOfLengths();
    void logScaleKeepsSmallBarsVisible();
};

void StatisticsWindowTest::opensOneNonModalWindow() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Statistics"));
    QVERIFY(!window->isModal());
    // Clicking the button while the window is open must give back the same object. The count after
    // it is needed as well, since findChild would return one window even if there were two.
    QCOMPARE(open_statistics(h), window);
    QCOMPARE(h.win->findChildren<StatisticsWindow*>().size(), 1);
    // These rows fix the order of the figures. Other tests address figures by row number alone, so
    // moving a figure in the list means changing those numbers too.
    const QAbstractItemModel* model = window->figures_view()->model();
    QCOMPARE(model->index(0, 0).data().toString(), QString("Distinct words"));
    QCOMPARE(figure_text(*window, 0), QString("5"));
    QCOMPARE(model->index(2, 0).data().toString(), QString("Words occurring once"));
    QCOMPARE(figure_text(*window, 2), QString("4"));
    QCOMPARE(model->index(11, 0).data().toString(), QString("Bits per word"));
}

void StatisticsWindowTest::figuresFollowTheShownTable() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile + "Pear,PEAR,papaya\n"));
    StatisticsWindow* window = open_statistics(h);
    // Two checks go together throughout this test: equality with a fresh computation shows that
    // the window kept up, and the fixed count after it shows that the table really changed.
    QCOMPARE(shown_figures(*window), table_figures(h));
    // The five words of kFile plus Pear, PEAR and papaya, since case counts until the ignore case
    // button is clicked.
    QCOMPARE(window->statistics().distinct, 8u);

    QTest::keyClicks(h.ui.search_box, "p");  // pear, apple, plum, papaya (and Pear, PEAR)
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 6u);

    h.ui.ignore_case_button->click();  // pear 5, apple, plum, papaya
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 4u);
    QCOMPARE(window->statistics().top_count, 5u);

    // Turns the case setting back and empties the search box, so the whole table of eight words is
    // shown again before the edit is tested.
    h.ui.ignore_case_button->click();
    QTest::keyClick(h.ui.search_box, Qt::Key_Backspace);
    QCOMPARE(window->statistics().distinct, 8u);
    QVERIFY(h.select("kiwi"));
    // The removal works on the selected row, so kiwi has to be found and selected first; the count
    // then drops from 8 to 7, and the undo brings it back.
    h.app->remove_word();
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 7u);

    h.app->undo_edit();
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 8u);

    h.ui.non_alpha_filter_button->click();  // every word is letters only
    QCOMPARE(window->statistics().distinct, 0u);
    // With no words left to count, this figure must still read as a plain zero.
    QCOMPARE(figure_text(*window, 5), QString("0"));
    h.ui.all_filter_button->click();

    // The file changed on disc; the reload shows it.
    write_file(dir, "list.csv", "fig,fig\n");
    // Set before the refresh, so that an answer is ready should the reload ask about unsaved
    // edits.
    h.unsaved_answer = UnsavedAnswer::No;
    h.app->refresh_changes();
    QCOMPARE(shown_figures(*window), table_figures(h));
    // The total counts occurrences, so the reloaded file gives 2 although fig is its only distinct
    // word.
    QCOMPARE(window->statistics().total, 2u);
}

void StatisticsWindowTest::chartSeriesHoldTheTablesData() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    // This reference is used again after another file is opened below, so the chart has to be
    // updated in place; replacing the object would leave the reference dangling.
    LengthChart& lengths = *window->length_chart();
    // fig; pear, plum, kiwi (pear three times); apple.
    QCOMPARE(lengths.lengths(), QList<int>({3, 4, 5}));
    QCOMPARE(bar_lengths(lengths), QList<double>({3, 4, 5}));
    // The bars first count distinct words: length 4 has pear, plum and kiwi, so 3. By occurrences,
    // pear counts three times and the same bar becomes 3 + 1 + 1 = 5.
    QCOMPARE(bar_values(lengths), QList<double>({1, 3, 1}));
    QRadioButton* occurrences = nullptr;
    for (QRadioButton* button : window->findChildren<QRadioButton*>())
        if (button->text() == "Occurrences") occurrences = button;
    QVERIFY(occurrences != nullptr);
    occurrences->click();
    QCOMPARE(bar_values(lengths), QList<double>({1, 5, 1}));

    const QList<QPointF> ranks = window->rank_chart()->series()->points();
    // Each point is a rank and the count at that rank. Words with equal counts still take ranks of
    // their own, so the four single words fill ranks 2 to 5.
    QCOMPARE(ranks, QList<QPointF>({{1, 3}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));

    // Many words: a few thousand points at most, on the counts by rank.
    QByteArray many;
    // Each line adds a new w word and one of seven x words, 6007 distinct words in all. The x
    // words occur 857 or 858 times each and lead the ranks; the w words follow with one occurrence
    // each.
    for (int i = 0; i < 6000; ++i)
        many += "w" + QByteArray::number(i) + "," + QByteArray(i % 7 + 1, 'x') + "\n";
    h.open(write_file(dir, "many.csv", many));
    // The expected points come from the same reduction, run on freshly computed statistics. The
    // loop below therefore checks that the chart draws those points unchanged and in order.
    const std::vector<RankPoint> expected = rank_frequency_points(
        list_statistics(*h.state().word_counter).count_runs, StatisticsWindow::kRankPoints);
    const QList<QPointF> points = window->rank_chart()->series()->points();
    QCOMPARE(static_cast<std::size_t>(points.size()), expected.size());
    QVERIFY(points.size() <= static_cast<qsizetype>(StatisticsWindow::kRankPoints));
    for (qsizetype i = 0; i < points.size(); ++i) {
        const RankPoint& p = expected[static_cast<std::size_t>(i)];
        QCOMPARE(points[i], QPointF(static_cast<double>(p.rank), static_cast<double>(p.count)));
    }
    // One bar for each length that occurs, here 1 to 7.
    QCOMPARE(bar_values(lengths).size(),
             static_cast<qsizetype>(window->statistics().lengths.size()));
}

void StatisticsWindowTest::lengthLabelsFitAtAnyNumberOfLengths() {
    Harness h;
    QTemporaryDir dir;
    QList<int> dictionary;  // the lengths of a dictionary: 1 to 36
    for (int length = 1; length <= 36; ++length) dictionary << length;
    QList<int> many;
    for (int length = 1; length <= 2000; ++length) many << length;
    // A few lengths, a dictionary's range, far more lengths than there is room to label, and four
    // lengths with a huge gap, where the axis is long although the bars are few.
    const QList<QList<int>> cases = {{3, 4, 5}, dictionary, many, {1, 2, 3, 131072}};
    StatisticsWindow* window = nullptr;
    for (const QList<int>& lengths : cases) {
        h.open(write_file(dir, "lengths.csv", words_of_lengths(lengths)));
        // The window is opened once and kept for the later lists, so the labels must be fitted
        // anew whenever the table changes.
        if (window == nullptr) window = open_statistics(h);
        // The plot area's width is measured below, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        LengthChart& chart = *window->length_chart();
        QCOMPARE(chart.lengths(), lengths);
        QCOMPARE(bar_lengths(chart).size(), lengths.size());
        // Every label is whole: none shortened, each as far from the next as its width needs.
        const QStringList texts = drawn_texts(chart);
        for (const QString& text : texts) QVERIFY2(!text.contains(u'\u2026'), qPrintable(text));
        // Measured in the axis' own label font. The last length is the greatest and has the most
        // digits, so it stands for the widest label.
        const QFontMetrics metrics(chart.chart()->axes(Qt::Horizontal).first()->labelsFont());
        const double widest = metrics.horizontalAdvance(QString::number(lengths.last()));
        // The axis is taken to span one unit per length, both ends included. For 1 to 36 that is
        // 36 units, so a plot 720 pixels wide would give 20 pixels each, and an interval of 2
        // would leave 40 for a label.
        const double pixels_per_length =
            chart.chart()->plotArea().width() / (lengths.last() - lengths.first() + 1);
        QVERIFY(chart.label_interval() * pixels_per_length > widest);
        // And as close as that allows: a dictionary's lengths are labelled every one or two.
        if (lengths == dictionary) QVERIFY(chart.label_interval() <= 2);
        QVERIFY(texts.contains(QString::number(static_cast<int>(chart.label_interval()))));
    }
}

void StatisticsWindowTest::logScaleKeepsSmallBarsVisible() {
    Harness h;
    QTemporaryDir dir;
    // Three distinct words of lengths 3, 1 and 8, with 5000, 1 and 1 occurrences. The bars stand
    // in order of length, so the tall one is in the middle.
    h.open(write_file(dir, "list.csv", QByteArray("aaa,").repeated(5000) + "b,cccccccc\n"));
    StatisticsWindow* window = open_statistics(h);
    LengthChart& chart = *window->length_chart();
    auto* log_scale = window->findChild<QCheckBox*>("log_scale_button");
    QVERIFY(log_scale != nullptr);
    // Looks up the visible vertical axis afresh on each call, because the scale switch changes
    // which axis that is. The cast on the null gives both returns the same type, which the lambda
    // needs.
    const auto vertical = [&] {
        for (QAbstractAxis* axis : chart.chart()->axes(Qt::Vertical))
            if (axis->isVisible()) return axis;
        return static_cast<QAbstractAxis*>(nullptr);
    };
    QCOMPARE(vertical()->type(), QAbstractAxis::AxisTypeValue);
    log_scale->click();
    QVERIFY(chart.showing_log_scale());
    QAbstractAxis* axis = vertical();
    QCOMPARE(axis->type(), QAbstractAxis::AxisTypeLogValue);
    // Three bars of one distinct word each stand on the axis' bottom, below 1.
    const auto* log_axis = static_cast<QLogValueAxis*>(axis);
    // The logarithm of 1 is 0, so on an axis starting at 1 a bar of one word would have no height.
    // The bottom must lie below 1, and the bars start there because a log scale has no place for
    // 0.
    QVERIFY(log_axis->min() < 1);
    QCOMPARE(bar_values(chart), QList<double>({1, 1, 1}));
    QCOMPARE(bar_outline(chart).first().y(), log_axis->min());
    // Occurrences on the log scale, then back to linear.
    for (QRadioButton* button : window->findChildren<QRadioButton*>())
        if (button->text() == "Occurrences") button->click();
    QCOMPARE(bar_values(chart), QList<double>({1, 5000, 1}));
    // The same axis object must have widened its range for the new values, since the pointer was
    // taken before the switch to occurrences.
    QVERIFY(log_axis->max() > 5000);
    log_scale->click();
    QCOMPARE(vertical()->type(), QAbstractAxis::AxisTypeValue);
    QCOMPARE(bar_outline(chart).first().y(), 0.0);
}

void StatisticsWindowTest::largeTableIsComputedOnAWorker() {
    // Must come before the window opens. The table's five words are then over the limit, and even
    // this small list goes to the worker.
    ToolWork::set_inline_limit(1);
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    // Checked straight after the click, before the event loop has run to deliver a result.
    // QTRY_VERIFY then keeps processing events until the label is hidden again.
    QVERIFY(!window->status_label()->isHidden());
    QCOMPARE(window->status_label()->text(), QString("Updating…"));
    QTRY_VERIFY(window->status_label()->isHidden());
    QCOMPARE(shown_figures(*window), table_figures(h));
    // Two keystrokes change the table twice, but the figures must end on the last search, which
    // only pear matches.
    QTest::keyClicks(h.ui.search_box, "pe");
    QTRY_VERIFY(window->status_label()->isHidden());
    QCOMPARE(window->statistics().distinct, 1u);
}

void StatisticsWindowTest::closedWindowComputesNothing() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    window->close();
    QTest::keyClicks(h.ui.search_box, "pe");
    // Closing must leave the window object and its last figures in place, as both are read here
    // while the table already shows only pear.
    QCOMPARE(window->statistics().distinct, 5u);  // as it was when closed
    // Reopening brings the figures up to date, and in the same object, because the old pointer is
    // read again.
    open_statistics(h);
    QCOMPARE(window->statistics().distinct, 1u);
}

void StatisticsWindowTest::copiesTheSelectedFigures() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    QTableView* view = window->figures_view();
    // Row 2 is selected before row 0 on purpose: the copied text must follow the order of the
    // table, not that of the selection.
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The copy keys take effect only in an active window with the focus on the view, so both are
    // arranged before the keys are sent.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    view->setFocus(Qt::OtherFocusReason);
    QTest::keySequence(view, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(),
             QString("Distinct words\t5\nWords occurring once\t4\n"));
}

void StatisticsWindowTest::saveImageWritesPngAndSvg() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    QStringList errors;
    // The error message and the path question are replaceable callbacks. Setting them here keeps
    // dialogs from opening and lets the test record what would have been shown.
    window->show_save_error = [&](const QString& path) { errors << path; };

    const QString png = dir.filePath("lengths.png");
    window->ask_image_path = [&] { return png; };
    window->findChild<QPushButton*>("save_image_button")->click();
    // Loading gives a null image if the file is missing or cannot be decoded, so this covers both
    // the writing and the format.
    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), window->length_chart()->grab().size());

    window->chart_tabs()->setCurrentIndex(1);
    const QString svg = dir.filePath("ranks.svg");
    QVERIFY(window->save_image(svg));
    const QByteArray text = read_file(svg);
    QVERIFY(text.contains("<svg"));
    // The closing tag shows that the document was written through to its end.
    QVERIFY(text.contains("</svg>"));
    // Written as every save is: nothing is left beside the images.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"lengths.png", "list.csv", "ranks.svg"}));

    // The folders in this path do not exist, so the save has to fail.
    const QString refused = dir.filePath("missing/folder/chart.png");
    window->ask_image_path = [&] { return refused; };
    window->findChild<QPushButton*>("save_image_button")->click();
    // Exactly one error is expected, which also shows that the earlier PNG save reported none.
    QCOMPARE(errors, QStringList{refused});
    QVERIFY(!QFile::exists(refused));

    window->ask_image_path = [] { return QString(); };  // cancelled: nothing happens
    window->findChild<QPushButton*>("save_image_button")->click();
    QCOMPARE(errors.size(), 1);
}

void StatisticsWindowTest::figuresModelPassesTheTester() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    // The tester listens to the model's signals from here on and reports a broken model rule as a
    // test failure. The search below makes the model change while it watches.
    QAbstractItemModelTester tester(window->figures_view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTest::keyClicks(h.ui.search_box, "p");
    // The search for p leaves pear, apple and plum.
    QCOMPARE(figure_text(*window, 0), QString("3"));
    QCOMPARE(figure_text(*window, 9), QString("100%"));
}

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
