// Headings kept whole: a sorted heading with its arrow widens its column, which goes back to
// its set width once the heading fits again; on a plain table and on the main window's.
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QtTest>

#include "ui/shared/heading_fit.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// The least width that shows `text` whole in a section of `header`: the text and the style's
// margin on either side.
int whole_width(const QHeaderView& header, const QString& text) {
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    return header.fontMetrics().horizontalAdvance(text) + 2 * margin;
}

QString heading(const QHeaderView& header, int section) {
    return header.model()->headerData(section, Qt::Horizontal).toString();
}

}  // namespace

class HeadingFitTest : public QObject {
    Q_OBJECT

private slots:
    void aLongHeadingWidensItsColumnUntilItFitsAgain();
    void theSortedLengthHeadingIsWhole();
};

void HeadingFitTest::aLongHeadingWidensItsColumnUntilItFitsAgain() {
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({"A", "B"});
    QTableView view;
    view.setModel(&model);
    QHeaderView* header = view.horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->resizeSection(0, 40);
    header->resizeSection(1, 60);
    keep_headings_whole(header);
    QCOMPARE(header->sectionSize(0), 40);
    model.setHeaderData(0, Qt::Horizontal, "A heading far wider than forty pixels \u25BC");
    QVERIFY(header->sectionSize(0) >= whole_width(*header, heading(*header, 0)));
    QCOMPARE(header->sectionSize(1), 60);
    model.setHeaderData(0, Qt::Horizontal, "A");
    QCOMPARE(header->sectionSize(0), 40);
    // A width set later, by the code or by a drag, is the one that holds.
    header->resizeSection(0, 90);
    model.setHeaderData(0, Qt::Horizontal, "A \u25B2");
    QCOMPARE(header->sectionSize(0), 90);
}

void HeadingFitTest::theSortedLengthHeadingIsWhole() {
    Harness h;
    QTemporaryDir dir;
    h.open(write_file(dir, "list.csv", "pear,fig,apple,fig\n"));
    h.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.win.get()));
    QHeaderView* header = h.ui.tree->horizontalHeader();
    constexpr int kLength = 1;
    constexpr int kCount = 2;
    const int unsorted = header->sectionSize(kLength);
    QVERIFY(unsorted >= 50);
    for (const int column : {kLength, kLength, kCount}) {
        h.click_heading(column);
        for (const int section : {kLength, kCount})
            QVERIFY2(
                header->sectionSize(section) >= whole_width(*header, heading(*header, section)),
                qPrintable(heading(*header, section)));
    }
    QVERIFY(heading(*header, kCount).contains(u'\u25B2'));
    // Unsorted again, Length is as wide as before the sort.
    QCOMPARE(header->sectionSize(kLength), unsorted);
}

QTEST_MAIN(HeadingFitTest)
#include "heading_fit_test.moc"
