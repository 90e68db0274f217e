// WordTableModel: cells, headings and resets over a finished table, under the model tester;
// long words shown shortened, with their whole length and a tooltip excerpt.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>
#include <numeric>
#include <string>

#include "engine/counting/word_counting.h"
#include "ui/shared/word_table_model.h"

using namespace tessary;

namespace {

// Rows shown in `order` over the distinct words "zeta" (3), "é" (1) and "" (2).
std::shared_ptr<const WordTable> table_in_order(std::vector<std::uint32_t> order) {
    // The entries of order are positions in words: {2, 0} shows "" with count 2, then "zeta" with
    // count 3. Words left out of order stay in the counted data but get no row.
    auto counted = std::make_shared<CountedWords>();
    counted->words = WordList{"zeta", "\xc3\xa9", ""};
    counted->counts = {3, 1, 2};
    // The size has to be read before order is moved from below. The total stays 6 (3 + 1 + 2) even
    // when order leaves words out.
    const Totals totals{.unique_words = order.size(), .total_words = 6};
    return std::make_shared<const WordTable>(
        std::move(counted), std::make_shared<const WordTable::Order>(std::move(order)), totals);
}

// One row per word, each counted `count` times, in the order given.
std::shared_ptr<const WordTable> table_of(const std::vector<std::string>& words, int count) {
    auto counted = std::make_shared<CountedWords>();
    counted->words = WordList(words);
    counted->counts.assign(words.size(), static_cast<std::uint64_t>(count));
    std::vector<std::uint32_t> order(words.size());
    // Row i shows words[i], so a test knows a word's row from its place in the list it passed.
    std::iota(order.begin(), order.end(), 0U);
    const Totals totals{.unique_words = words.size(), .total_words = words.size() * count};
    return std::make_shared<const WordTable>(
        std::move(counted), std::make_shared<const WordTable::Order>(std::move(order)), totals);
}

// The first `count` code points of `text`, counted on its UTF-32 form.
QString first_code_points(const QString& text, qsizetype count) {
    // UTF-32 holds a surrogate pair as one element, so the cut cannot split a letter outside the
    // basic plane. A count beyond the end gives the whole text.
    const QList<uint> code_points = text.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(code_points.constData()),
                             std::min(count, code_points.size()));
}

// Reads the cells through index() and data(), as a view would. A row becomes word, length and
// count, as in "zeta|4|3"; the empty word leaves nothing before the first bar.
QStringList lines(const QAbstractItemModel& model) {
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        result << cells.join('|');
    }
    return result;
}

}  // namespace

// Each test builds its own model and tables, so none depends on another having run.
class WordTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void showsRowsInTableOrder_data();
    void showsRowsInTableOrder();
    void cellsAreCentredAndReadOnly();
    void outsideCellsGiveNothing();
    void headings();
    void longWordsAreShownShortened_data();
    void longWordsAreShownShortened();
};

// The expected length counts letters, not bytes: "é" is stored as two bytes and shows 1.
void WordTableModelTest::showsRowsInTableOrder_data() {
    QTest::addColumn<std::vector<std::uint32_t>>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << std::vector<std::uint32_t>{} << QStringList();
    QTest::newRow("first-occurrence order")
        << std::vector<std::uint32_t>{0, 1, 2} << QStringList({"zeta|4|3", "é|1|1", "|0|2"});
    QTest::newRow("reordered subset")
        << std::vector<std::uint32_t>{2, 0} << QStringList({"|0|2", "zeta|4|3"});
}

void WordTableModelTest::showsRowsInTableOrder() {
    QFETCH(std::vector<std::uint32_t>, order);
    QFETCH(QStringList, expected);
    WordTableModel model;
    // Attached while the model is still empty, so that it follows the resets below and reports a
    // broken model rule as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 3);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // A one-row table goes first so that the next call has to replace existing rows. With the
    // "empty" order the model thus shrinks from one row to none.
    model.set_table(table_in_order({1}));
    model.set_table(table_in_order(order));
    QCOMPARE(resets.size(), 2);
    QCOMPARE(lines(model), expected);
    // A null table is allowed and empties the model.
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
    QVERIFY(!model.data(QModelIndex()).isValid());
    // The table is flat: a cell used as a parent has no rows under it, though the top level has
    // one.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void WordTableModelTest::headings() {
    WordTableModel model;
    auto heading = [&](int column) { return model.headerData(column, Qt::Horizontal).toString(); };
    QCOMPARE(QStringList({heading(0), heading(1), heading(2)}),
             QStringList({"Word", "Length", "Count"}));
    // The spy starts before the three calls below, of which just the first may signal: the second
    // repeats the text and the third names a column past the last.
    QSignalSpy changes(&model, &QAbstractItemModel::headerDataChanged);
    model.set_heading(WordTableModel::CountColumn, "Count ▲");
    model.set_heading(WordTableModel::CountColumn, "Count ▲");  // unchanged: no signal
    model.set_heading(7, "nowhere");
    QCOMPARE(changes.size(), 1);
    // Argument 1 of headerDataChanged is the first section changed; argument 0 is the orientation.
    QCOMPARE(changes.first().at(1).toInt(), WordTableModel::CountColumn);
    QCOMPARE(heading(2), "Count ▲");
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

void WordTableModelTest::longWordsAreShownShortened_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("shortened");
    const int shown = static_cast<int>(WordTableModel::shown_code_points);
    const QString grin = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units, four bytes
    QTest::newRow("short") << "kiwi" << false;
    QTest::newRow("as long as shown") << QString("a").repeated(shown) << false;
    QTest::newRow("one longer") << QString("a").repeated(shown) + "b" << true;
    // 131072 / 8 = 16384 repeats of eight letters make a word of 131072 characters.
    QTest::newRow("longest a file holds") << QString("abcdefgh").repeated(131072 / 8) << true;
    // The bound counts code points, not bytes or UTF-16 units.
    QTest::newRow("two-byte letters, as long as shown") << QString("é").repeated(shown) << false;
    QTest::newRow("two-byte letters, one longer") << QString("é").repeated(shown + 1) << true;
    QTest::newRow("astral") << grin.repeated(1000) << true;
    // The four-byte letter is code point number shown, the last one kept. A cut made by UTF-16
    // units would fall inside its surrogate pair.
    QTest::newRow("cut right after a four-byte letter")
        << QString("a").repeated(shown - 1) + grin + QString("z").repeated(10) << true;
    QTest::newRow("starts like a tag") << "<b>" + QString("x").repeated(2000) << true;
}

void WordTableModelTest::longWordsAreShownShortened() {
    QFETCH(QString, word);
    QFETCH(bool, shortened);
    const auto shown = static_cast<qsizetype>(WordTableModel::shown_code_points);
    const qsizetype length = word.toUcs4().size();
    WordTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // "kiwi" in row 0 is the control that must stay whole; the word under test is in row 1.
    model.set_table(table_of({"kiwi", word.toStdString()}, 7));
    // Dropping the first field leaves "length|count", which must give the whole length even when
    // the word is cut: one letter over the bound still shows shown + 1.
    QCOMPARE(lines(model).at(1).section('|', 1), QString::number(length) + "|7");

    const QModelIndex cell = model.index(1, WordTableModel::WordColumn);
    const QString text = cell.data().toString();
    QCOMPARE(text, shortened ? first_code_points(word, shown) + QChar(0x2026) : word);
    // A code point takes at most two UTF-16 units, and the ellipsis adds one.
    QVERIFY(text.size() <= 2 * shown + 1);

    const QVariant tip = cell.data(Qt::ToolTipRole);
    QCOMPARE(tip.isValid(), shortened);
    // The short word has no tooltip in either case, even beside a shortened one.
    QVERIFY(!model.index(0, WordTableModel::WordColumn).data(Qt::ToolTipRole).isValid());
    if (!shortened) return;
    // The length, then an excerpt longer than the cell's, in lines that a screen can hold.
    QStringList tip_lines = tip.toString().split('\n');
    QCOMPARE(tip_lines.takeFirst(), QString::number(length) + " characters:");
    // Qt tooltips render text that looks like markup as rich text, so a word starting with "<b>"
    // would lose those characters on screen.
    QVERIFY(!Qt::mightBeRichText(tip.toString()));
    const auto excerpt_length =
        std::min(length, static_cast<qsizetype>(WordTableModel::tooltip_code_points));
    QString excerpt = first_code_points(word, excerpt_length);
    if (excerpt_length < length) excerpt += QChar(0x2026);
    // Joined without a separator, the lines must give back the excerpt exactly: the breaks neither
    // drop nor add a character.
    QCOMPARE(tip_lines.join(QString()), excerpt);
    // The extra one leaves room for the ellipsis when it follows a last line that is already full.
    for (const QString& line : tip_lines)
        QVERIFY(line.toUcs4().size() <= static_cast<qsizetype>(WordTableModel::tooltip_line) + 1);
}

QTEST_MAIN(WordTableModelTest)
#include "word_table_model_test.moc"
