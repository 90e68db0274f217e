// The Statistics window: one non-modal window whose figures and chart series follow the shown
// table through searches, alterations, edits and undo; its worker road, copy and Save Image.
#include <QAbstractItemModelTester>
#include <QBarSet>
#include <QClipboard>
#include <QImage>
#include <QLineSeries>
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

StatisticsWindow* open_statistics(Harness& h) {
    h.app->inspect_buttons.at(2)->click();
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
    QStringList lines;
    const ListStatistics s = list_statistics(*h.app->word_counter);
    for (const StatisticFigure& f : statistic_figures(s))
        lines << QString::fromStdString(f.name + " " + f.value);
    return lines;
}

QString figure_text(const StatisticsWindow& window, int row) {
    return window.figures_view()->model()->index(row, 1).data().toString();
}

QList<double> bar_values(const LengthChart& chart) {
    QList<double> values;
    for (int i = 0; i < chart.bars()->count(); ++i) values << chart.bars()->at(i);
    return values;
}

}  // namespace

class StatisticsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ToolWork::set_inline_limit(50'000); }
    void opensOneNonModalWindow();
    void figuresFollowTheShownTable();
    void chartSeriesHoldTheTablesData();
    void largeTableIsComputedOnAWorker();
    void closedWindowComputesNothing();
    void copiesTheSelectedFigures();
    void saveImageWritesPngAndSvg();
    void figuresModelPassesTheTester();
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
    QCOMPARE(open_statistics(h), window);
    QCOMPARE(h.win->findChildren<StatisticsWindow*>().size(), 1);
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
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 8u);

    QTest::keyClicks(h.app->search_box, "p");  // pear, apple, plum, papaya (and Pear, PEAR)
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 6u);

    h.app->ignore_case_button->click();  // pear 5, apple, plum, papaya
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 4u);
    QCOMPARE(window->statistics().top_count, 5u);

    h.app->ignore_case_button->click();
    QTest::keyClick(h.app->search_box, Qt::Key_Backspace);
    QCOMPARE(window->statistics().distinct, 8u);
    QVERIFY(h.select("kiwi"));
    h.app->remove_word();
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 7u);

    h.app->undo_edit();
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().distinct, 8u);

    h.app->non_alpha_filter_button->click();  // every word is letters only
    QCOMPARE(window->statistics().distinct, 0u);
    QCOMPARE(figure_text(*window, 5), QString("0"));
    h.app->all_filter_button->click();

    // The file changed on disc; the reload shows it.
    write_file(dir, "list.csv", "fig,fig\n");
    h.unsaved_answer = UnsavedAnswer::No;
    h.app->refresh_changes();
    QCOMPARE(shown_figures(*window), table_figures(h));
    QCOMPARE(window->statistics().total, 2u);
}

void StatisticsWindowTest::chartSeriesHoldTheTablesData() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    LengthChart& lengths = *window->length_chart();
    // fig; pear, plum, kiwi (pear three times); apple.
    QCOMPARE(lengths.categories(), QStringList({"3", "4", "5"}));
    QCOMPARE(bar_values(lengths), QList<double>({1, 3, 1}));
    QRadioButton* occurrences = nullptr;
    for (QRadioButton* button : window->findChildren<QRadioButton*>())
        if (button->text() == "Occurrences") occurrences = button;
    QVERIFY(occurrences != nullptr);
    occurrences->click();
    QCOMPARE(bar_values(lengths), QList<double>({1, 5, 1}));

    const QList<QPointF> ranks = window->rank_chart()->series()->points();
    QCOMPARE(ranks, QList<QPointF>({{1, 3}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));

    // Many words: a few thousand points at most, on the counts by rank.
    QByteArray many;
    for (int i = 0; i < 6000; ++i)
        many += "w" + QByteArray::number(i) + "," + QByteArray(i % 7 + 1, 'x') + "\n";
    h.open(write_file(dir, "many.csv", many));
    const std::vector<RankPoint> expected = rank_frequency_points(
        list_statistics(*h.app->word_counter).count_runs, StatisticsWindow::kRankPoints);
    const QList<QPointF> points = window->rank_chart()->series()->points();
    QCOMPARE(static_cast<std::size_t>(points.size()), expected.size());
    QVERIFY(points.size() <= static_cast<qsizetype>(StatisticsWindow::kRankPoints));
    for (qsizetype i = 0; i < points.size(); ++i) {
        const RankPoint& p = expected[static_cast<std::size_t>(i)];
        QCOMPARE(points[i], QPointF(static_cast<double>(p.rank), static_cast<double>(p.count)));
    }
    QCOMPARE(bar_values(lengths).size(),
             static_cast<qsizetype>(window->statistics().lengths.size()));
}

void StatisticsWindowTest::largeTableIsComputedOnAWorker() {
    ToolWork::set_inline_limit(1);
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    QVERIFY(!window->status_label()->isHidden());
    QCOMPARE(window->status_label()->text(), QString("Updating…"));
    QTRY_VERIFY(window->status_label()->isHidden());
    QCOMPARE(shown_figures(*window), table_figures(h));
    QTest::keyClicks(h.app->search_box, "pe");
    QTRY_VERIFY(window->status_label()->isHidden());
    QCOMPARE(window->statistics().distinct, 1u);
}

void StatisticsWindowTest::closedWindowComputesNothing() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    window->close();
    QTest::keyClicks(h.app->search_box, "pe");
    QCOMPARE(window->statistics().distinct, 5u);  // as it was when closed
    open_statistics(h);
    QCOMPARE(window->statistics().distinct, 1u);
}

void StatisticsWindowTest::copiesTheSelectedFigures() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", kFile));
    StatisticsWindow* window = open_statistics(h);
    QTableView* view = window->figures_view();
    view->selectionModel()->select(view->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(view->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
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
    window->show_save_error = [&](const QString& path) { errors << path; };

    const QString png = dir.filePath("lengths.png");
    window->ask_image_path = [&] { return png; };
    window->findChild<QPushButton*>("save_image_button")->click();
    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), window->length_chart()->grab().size());

    window->chart_tabs()->setCurrentIndex(1);
    const QString svg = dir.filePath("ranks.svg");
    QVERIFY(window->save_image(svg));
    const QByteArray text = read_file(svg);
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("</svg>"));

    const QString refused = dir.filePath("missing/folder/chart.png");
    window->ask_image_path = [&] { return refused; };
    window->findChild<QPushButton*>("save_image_button")->click();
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
    QAbstractItemModelTester tester(window->figures_view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTest::keyClicks(h.app->search_box, "p");
    QCOMPARE(figure_text(*window, 0), QString("3"));
    QCOMPARE(figure_text(*window, 9), QString("100%"));
}

QTEST_MAIN(StatisticsWindowTest)
#include "statistics_window_test.moc"
