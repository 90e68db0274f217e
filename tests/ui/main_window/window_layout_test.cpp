// The window's text and room: Arial everywhere, a search box that holds a search of fifteen
// characters in the window's 750 pixels, and a menu bar whose height the table gives up.
#include <QFontInfo>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>

#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

// Fonts are read from widgets of a window that is not shown, while the two geometry tests show it
// and wait for exposure first, because sizes and places are settled only once the layout has run.
// Each test builds its own Harness, so hiding the menu bar in one leaves the others alone. Text
// widths come from the live font metrics, which makes the results depend on the faces installed.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void textIsArialAtTheDefaultSize();
    void searchBoxHoldsFifteenCharacters();
    void tableGivesUpTheMenuBarsHeight();
};

void WindowLayoutTest::textIsArialAtTheDefaultSize() {
    Harness h;
    const QList<QWidget*> controls = {h.ui.search_box,        h.ui.match_case_button,
                                      h.ui.insert_button,     h.ui.remove_non_alpha_button,
                                      h.ui.all_filter_button, h.ui.save_changes_button};
    for (QWidget* control : controls) {
        QCOMPARE(control->font().family(), "Arial");
        QCOMPARE(control->font().pointSizeF(), QApplication::font().pointSizeF());
    }
}

void WindowLayoutTest::searchBoxHoldsFifteenCharacters() {
    // QFont keeps the requested name; QFontInfo tells which face is really drawn. Liberation Sans
    // passes because its widths equal Arial's.
    const QString arial_face = QFontInfo(QFont("Arial")).family();
    if (arial_face != "Arial" && arial_face != "Liberation Sans")
        QSKIP(qPrintable("no face with Arial's metrics: Arial is drawn as " + arial_face +
                         " (install fonts-liberation2)"));
    Harness h;
    h.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.win.get()));
    QLineEdit* box = h.ui.search_box;
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    // QLineEdit draws its text two pixels inside the contents rectangle on either side, so a
    // rectangle 150 wide leaves 146 for text.
    const int room =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - 2 * 2;
    const int needed = box->fontMetrics().horizontalAdvance("well-being café");
    QVERIFY2(room >= needed, qPrintable(QString("room %1 < %2").arg(room).arg(needed)));
}

void WindowLayoutTest::tableGivesUpTheMenuBarsHeight() {
    Harness h;
    h.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.win.get()));
    auto* bar = Controls::find<QMenuBar>(*h.win, "menu_bar");
    QCOMPARE(h.win->size(), QSize(750, 800));
    QCOMPARE(bar->geometry(), QRect(0, 0, 750, bar->sizeHint().height()));
    QVERIFY(bar->height() > 0);
    // The controls' places in the window, the menu bar shown and then hidden.
    const QList<QWidget*> controls = {
        h.ui.browse_button,           h.ui.search_box,    h.ui.tree, h.ui.insert_button,
        h.ui.unique_word_count_label, h.ui.refresh_button};
    const auto places = [&] {
        QList<QRect> rects;
        // Mapped to the window, since a widget's own position is relative to its parent and would
        // miss a container that moves.
        for (QWidget* control : controls)
            rects << QRect(control->mapTo(h.win.get(), QPoint(0, 0)), control->size());
        return rects;
    };
    const QList<QRect> with_bar = places();
    const int bar_height = bar->height();
    bar->hide();
    // Hiding the bar only posts a layout request; without this the rectangles read next would
    // still be the old ones.
    QApplication::processEvents();
    const QList<QRect> without_bar = places();
    QCOMPARE(h.win->size(), QSize(750, 800));
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // The table loses height at its top edge only: with a bar of 22, a top at 100 becomes 122
        // and the bottom stays. The other controls move down whole.
        const QRect expected = controls[i] == h.ui.tree
                                   ? without_bar[i].adjusted(0, bar_height, 0, 0)
                                   : without_bar[i].translated(0, bar_height);
        // Below the table, the rows keep their place at the window's bottom.
        const QRect moved = controls[i] == h.ui.insert_button ? without_bar[i] : expected;
        QCOMPARE(with_bar[i], moved);
    }
    // Index 3 is the insert button; being unmoved does not prove that it lies inside the window.
    QVERIFY(with_bar[3].bottom() < 800);
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
