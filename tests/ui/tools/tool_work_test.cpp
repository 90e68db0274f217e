// ToolWork: small work finishes at once; large work finishes on the GUI thread later, and only
// the latest run's result is shown, however the workers' results arrive.
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <thread>
#include <vector>

#include "ui/tools/tool_work.h"

using namespace tessary;

class ToolWorkTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ToolWork::set_inline_limit(50'000); }
    void smallWorkFinishesBeforeRunReturns();
    void onlyTheLatestLargeWorkFinishes();
    void cancelDropsTheResult();
};

void ToolWorkTest::smallWorkFinishesBeforeRunReturns() {
    ToolWork work;
    QSignalSpy busy(&work, &ToolWork::busy_changed);
    int shown = 0;
    work.run(10, [&](const std::atomic<bool>&) { return [&shown] { shown = 1; }; });
    QCOMPARE(shown, 1);
    QVERIFY(!work.busy());
    QCOMPARE(busy.count(), 0);
}

void ToolWorkTest::onlyTheLatestLargeWorkFinishes() {
    ToolWork::set_inline_limit(1);
    ToolWork work;
    QSignalSpy busy(&work, &ToolWork::busy_changed);
    std::atomic<bool> release{false};
    std::vector<int> shown;
    // The first run waits until it is stale, so its result comes after the second's.
    work.run(5, [&](const std::atomic<bool>& stale) {
        while (!stale) std::this_thread::yield();
        while (!release) std::this_thread::yield();
        return [&shown] { shown.push_back(1); };
    });
    QVERIFY(work.busy());
    work.run(5, [&](const std::atomic<bool>&) { return [&shown] { shown.push_back(2); }; });
    release = true;
    QTRY_VERIFY(!work.busy());
    work.wait();
    QTest::qWait(50);  // the stale result, had it been kept, would have arrived by now
    QCOMPARE(shown, std::vector<int>{2});
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
}

void ToolWorkTest::cancelDropsTheResult() {
    ToolWork::set_inline_limit(1);
    ToolWork work;
    std::atomic<bool> release{false};
    bool shown = false;
    work.run(5, [&](const std::atomic<bool>&) {
        while (!release) std::this_thread::yield();
        return [&shown] { shown = true; };
    });
    work.cancel();
    QVERIFY(!work.busy());
    release = true;
    work.wait();
    QTest::qWait(50);
    QVERIFY(!shown);
}

QTEST_MAIN(ToolWorkTest)
#include "tool_work_test.moc"
