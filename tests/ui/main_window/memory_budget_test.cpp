// The window when memory is short: an open, a refresh and an alteration switch that would not
// fit are refused with a message, and the list, options and table shown stay as they were.
#include <QtTest>
#include <clocale>

#include "engine/support/memory_budget.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Memory as a test sets it, for as long as the object lives.
class FakedBudget {
public:
    explicit FakedBudget(std::uint64_t available) {
        set_memory_probe([available] {
            return MemoryReadings{.system_available = available, .group_room = std::nullopt};
        });
    }
    ~FakedBudget() { set_memory_probe({}); }
};

constexpr std::uint64_t kNone = 0;  // less than any list needs

}  // namespace

class MemoryBudgetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(std::setlocale(LC_ALL, "C"));  // NOLINT(concurrency-mt-unsafe): before any worker
        QVERIFY(dir_.isValid());
    }

    void openAndRefreshRefusedKeepTheList() {
        const QString good = write_file(dir_, "good.csv", "pear,Apple,pear\n");
        const QString other = write_file(dir_, "other.csv", "fig\n");
        Harness h;
        h.win->show();
        h.open(good);
        const QStringList rows = h.rows();
        const auto stored = h.state().tessary;
        {
            const FakedBudget short_of_memory(kNone);
            StderrCapture errors;
            h.open(other);
            const QString text = errors.text();
            QVERIFY2(text.startsWith("Open: ") && text.contains(other) &&
                         text.contains("not enough memory: the list needs about "),
                     qPrintable(text));
            QCOMPARE(h.state().tessary_path, good.toStdString());
            QVERIFY(h.state().tessary == stored);
            QCOMPARE(h.rows(), rows);

            StderrCapture refresh_errors;
            h.ui.refresh_button->click();
            QVERIFY2(refresh_errors.text().contains("not enough memory"),
                     qPrintable(refresh_errors.text()));
            QVERIFY(h.state().tessary == stored);
            QCOMPARE(h.rows(), rows);
        }
        h.open(other);
        QCOMPARE(h.rows(), QStringList({"fig|3|1"}));
    }

    void alterationRefusedPutsItsSwitchBack() {
        const QString path = write_file(dir_, "case.csv", "pear,Pear,apple\n");
        Harness h;
        h.win->show();
        h.open(path);
        const QStringList rows = h.rows();
        {
            const FakedBudget short_of_memory(kNone);
            {
                StderrCapture errors;
                h.ui.ignore_case_button->click();
                QVERIFY2(errors.text().startsWith("Option: not enough memory"),
                         qPrintable(errors.text()));
            }
            QVERIFY(!h.ui.ignore_case_button->isChecked());
            QCOMPARE(h.state().ignore_case_var, 0);
            QCOMPARE(h.rows(), rows);
            // A sort needs no new counts and still goes through.
            h.app->sort_tree_view(SortColumn::Length);
            QCOMPARE(h.words(), QStringList({"pear", "Pear", "apple"}));
        }
        h.ui.ignore_case_button->click();
        QVERIFY(h.ui.ignore_case_button->isChecked());
        QCOMPARE(h.rows(), QStringList({"pear|4|2", "apple|5|1"}));
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(MemoryBudgetTest)
#include "memory_budget_test.moc"
