// The window's text and room: Arial everywhere, and a search box that holds a search of
// fifteen characters in the window's 750 pixels.
#include <QFontInfo>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>

#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void textIsArialAtTheDefaultSize();
    void searchBoxHoldsFifteenCharacters();
};

void WindowLayoutTest::textIsArialAtTheDefaultSize() {
    Harness h;
    const QList<QWidget*> controls = {h.app->search_box,        h.app->match_case_button,
                                      h.app->insert_button,     h.app->remove_non_alpha_button,
                                      h.app->all_filter_button, h.app->save_changes_button};
    for (QWidget* control : controls) {
        QCOMPARE(control->font().family(), "Arial");
        QCOMPARE(control->font().pointSizeF(), QApplication::font().pointSizeF());
    }
}

void WindowLayoutTest::searchBoxHoldsFifteenCharacters() {
    const QString arial_face = QFontInfo(QFont("Arial")).family();
    if (arial_face != "Arial" && arial_face != "Liberation Sans")
        QSKIP(qPrintable("no face with Arial's metrics: Arial is drawn as " + arial_face +
                         " (install fonts-liberation2)"));
    Harness h;
    h.win->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.win.get()));
    QLineEdit* box = h.app->search_box;
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const int room =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() - 2 * 2;
    const int needed = box->fontMetrics().horizontalAdvance("well-being café");
    QVERIFY2(room >= needed, qPrintable(QString("room %1 < %2").arg(room).arg(needed)));
}

QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
