// WordTableModel: cells, headings and resets over a finished table, under the model tester.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "engine/word_counting.h"
#include "ui/word_table_model.h"

using namespace tessary;

namespace {

// Rows shown in `order` over the distinct words "zeta" (3), "é" (1) and "" (2).
std::shared_ptr<const WordTable> table_in_order(std::vector<std::uint32_t> order) {
    // Counts run parallel to the words, so an index in `order` picks both: 0 is "zeta" seen 3
    // times, 2 is the empty word seen twice.
    auto counted = std::make_shared<CountedWords>();
    counted->words = WordList{"zeta", "\xc3\xa9", ""};
    counted->counts = {3, 1, 2};
    // The total stays 3 + 1 + 2 = 6 even when `order` shows only some words, while the unique
    // count follows the rows shown. The size must be read here, before `order` is moved from
    // below.
    const Totals totals{.unique_words = order.size(), .total_words = 6};
    return std::make_shared<const WordTable>(
        std::move(counted), std::make_shared<const WordTable::Order>(std::move(order)), totals);
}

QStringList lines(const QAbstractItemModel& model) {
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        // data() is called with its default display role, so each cell is compared as the text a
        // view would paint.
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        result << cells.join('|');
    }
    return result;
}

}  // namespace

class WordTableModelTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest pairs this slot with the test of the same name by its "_data" suffix and runs that
    // test once for each row added here.
    void showsRowsInTableOrder_data();
    void showsRowsInTableOrder();
    void cellsAreCentredAndReadOnly();
    void outsideCellsGiveNothing();
    void headings();
};

void WordTableModelTest::showsRowsInTableOrder_data() {
    QTest::addColumn<std::vector<std::uint32_t>>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << std::vector<std::uint32_t>{} << QStringList();
    // "é" takes two bytes in UTF-8 but its expected length is 1, so a model that counted bytes
    // would fail here. The empty word still gets a row, with a blank first cell.
    QTest::newRow("first-occurrence order")
        << std::vector<std::uint32_t>{0, 1, 2} << QStringList({"zeta|4|3", "é|1|1", "|0|2"});
    // Row 0 must show word 2 and row 1 word 0; word 1 is left out of the order and so has no row.
    QTest::newRow("reordered subset")
        << std::vector<std::uint32_t>{2, 0} << QStringList({"|0|2", "zeta|4|3"});
}

void WordTableModelTest::showsRowsInTableOrder() {
    QFETCH(std::vector<std::uint32_t>, order);
    QFETCH(QStringList, expected);
    WordTableModel model;
    // Attached while the model is still empty, the tester also watches the resets made by the
    // later set_table() calls.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 3);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Loading a one-row table first makes the next call replace existing rows, so the "empty" case
    // also checks going from one row to none.
    model.set_table(table_in_order({1}));
    model.set_table(table_in_order(order));
    // One reset is expected for each of the two tables; the null table set further down comes
    // after this count.
    QCOMPARE(resets.size(), 2);
    QCOMPARE(lines(model), expected);
    model.set_table(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

void WordTableModelTest::cellsAreCentredAndReadOnly() {
    WordTableModel model;
    model.set_table(table_in_order({0, 1}));
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            QCOMPARE(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
                     Qt::Alignment(Qt::AlignCenter));
            QVERIFY(model.flags(index).testFlag(Qt::ItemIsSelectable));
            QVERIFY(!model.flags(index).testFlag(Qt::ItemIsEditable));
        }
    }
}

void WordTableModelTest::outsideCellsGiveNothing() {
    WordTableModel model;
    model.set_table(table_in_order({0, 1, 2}));
    const QModelIndex stale = model.index(2, 0);
    // An index kept from a larger table must not read past the rows of the new one.
    model.set_table(table_in_order({0}));
    QVERIFY(!model.data(stale).isValid());
    // An invalid index stands for the root, which has no cell data of its own.
    QVERIFY(!model.data(QModelIndex()).isValid());
    // Cells have no children: a row count above 0 under a cell would make the flat table look like
    // a tree.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void WordTableModelTest::headings() {
    WordTableModel model;
    auto heading = [&](int column) { return model.headerData(column, Qt::Horizontal).toString(); };
    QCOMPARE(QStringList({heading(0), heading(1), heading(2)}),
             QStringList({"Word", "Length", "Count"}));
    QSignalSpy changes(&model, &QAbstractItemModel::headerDataChanged);
    model.set_heading(WordTableModel::CountColumn, "Count ▲");
    model.set_heading(WordTableModel::CountColumn, "Count ▲");  // unchanged: no signal
    // Column 7 lies outside the three columns, so this call must neither signal nor store anything
    // that shows in the count below.
    model.set_heading(7, "nowhere");
    QCOMPARE(changes.size(), 1);
    // Argument 1 of headerDataChanged is the first changed section; argument 0 is the orientation.
    QCOMPARE(changes.first().at(1).toInt(), WordTableModel::CountColumn);
    QCOMPARE(heading(2), "Count ▲");
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

QTEST_MAIN(WordTableModelTest)
#include "word_table_model_test.moc"
