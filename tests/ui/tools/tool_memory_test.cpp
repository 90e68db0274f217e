// The Inspect tools when memory is short: each refuses its step with the message in its own
// window, at once and on a worker, and the list, the table and the unsaved edits stay.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <clocale>

#include "engine/support/memory_budget.h"
#include "ui/tools/compare_lists/compare_lists_window.h"
#include "ui/tools/similar_words/similar_words_window.h"
#include "ui/tools/statistics/statistics_window.h"
#include "ui/tools/tool_work.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

constexpr std::size_t kSimilarWords = 0;  // places in the Inspect block
constexpr std::size_t kCompareLists = 1;
constexpr std::size_t kStatistics = 2;

// Memory as a test sets it, for as long as the object lives.
class FakedBudget {
public:
    explicit FakedBudget(std::uint64_t available) {
        set_memory_probe([available] {
            return MemoryReadings{.system_available = available, .group_room = std::nullopt};
        });
    }
    FakedBudget(const FakedBudget&) = delete;
    FakedBudget& operator=(const FakedBudget&) = delete;
    ~FakedBudget() { set_memory_probe({}); }
};

constexpr std::uint64_t kNone = 0;  // less than any step needs
const QString kRefusal = "not enough memory: the list needs about ";

// The main window with a list open and one word removed: an unsaved edit that must stay.
struct EditedList {
    EditedList() {
        h.open(write_file(dir, "list.csv", "pear,Pear,apple,aple,plum,fig,pear,kiwi\n"));
        if (!h.select("kiwi")) qFatal("no kiwi row");
        h.app->remove_word();
        rows = h.rows();
        stored = stored_words(*h.app);
    }
    // The list, the table and the edit as they were after the removal.
    bool unchanged() const {
        return h.rows() == rows && stored_words(*h.app) == stored && h.state().unsaved_changes;
    }
    QTemporaryDir dir;
    Harness h;
    QStringList rows;
    QStringList stored;
};

}  // namespace

class ToolMemoryTest : public QObject {
    Q_OBJECT

private slots:
    // NOLINTNEXTLINE(concurrency-mt-unsafe): before any worker
    void initTestCase() { QVERIFY(std::setlocale(LC_ALL, "C")); }
    void cleanup() { ToolWork::set_inline_limit(50'000); }
    void similarWordsShowsTheRefusal_data() { add_roads(); }
    void similarWordsShowsTheRefusal();
    void statisticsShowsTheRefusal_data() { add_roads(); }
    void statisticsShowsTheRefusal();
    void compareListsShowsTheRefusals();

private:
    static void add_roads();
};

// Each tool at once (a small table) and on a worker (every table counted as large).
void ToolMemoryTest::add_roads() {
    QTest::addColumn<bool>("on_worker");
    QTest::newRow("at once") << false;
    QTest::newRow("on a worker") << true;
}

void ToolMemoryTest::similarWordsShowsTheRefusal() {
    QFETCH(bool, on_worker);
    if (on_worker) ToolWork::set_inline_limit(0);
    EditedList list;
    QLabel* summary = nullptr;
    {
        const FakedBudget short_of_memory(kNone);
        list.h.app->open_tool(kSimilarWords);
        summary = list.h.win->findChild<QLabel*>("similar_summary");
        QVERIFY(summary != nullptr);
        QTRY_VERIFY2(summary->text().startsWith(kRefusal), qPrintable(summary->text()));
        auto* window = list.h.win->findChild<SimilarWordsWindow*>();
        QVERIFY(!window->findChild<QPushButton*>("similar_merge_button")->isEnabled());
        window->findChild<QRadioButton*>("similar_slips_button")->click();
        QTRY_VERIFY2(summary->text().startsWith(kRefusal), qPrintable(summary->text()));
        QVERIFY(list.unchanged());
    }
    // With room again, the next refresh finds them: pear and Pear, apple and aple.
    list.h.win->findChild<QRadioButton*>("similar_letters_button")->click();
    QTRY_COMPARE(summary->text(), QString("1 group holding 2 words (of 6)"));
    QVERIFY(list.unchanged());
}

void ToolMemoryTest::statisticsShowsTheRefusal() {
    QFETCH(bool, on_worker);
    if (on_worker) ToolWork::set_inline_limit(0);
    EditedList list;
    {
        const FakedBudget short_of_memory(kNone);
        list.h.app->open_tool(kStatistics);
        auto* window = list.h.win->findChild<StatisticsWindow*>();
        QVERIFY(window != nullptr);
        QTRY_VERIFY2(window->status_label()->text().startsWith(kRefusal),
                     qPrintable(window->status_label()->text()));
        QVERIFY(window->status_label()->isVisible());
        QCOMPARE(window->statistics().distinct, 0u);
        QVERIFY(list.unchanged());
    }
    QTest::keyClicks(list.h.ui.search_box, "p");  // a refresh with room again
    auto* window = list.h.win->findChild<StatisticsWindow*>();
    QTRY_COMPARE(window->statistics().distinct, 5u);  // pear, Pear, apple, aple, plum
    QVERIFY(!window->status_label()->isVisible());
}

void ToolMemoryTest::compareListsShowsTheRefusals() {
    EditedList list;
    list.h.app->open_tool(kCompareLists);
    auto* window = list.h.win->findChild<CompareListsWindow*>("compare_lists_window");
    QVERIFY(window != nullptr);
    QStringList messages;
    QStringList questions;
    window->show_message = [&](const QString& message) { messages << message; };
    window->ask_yes_no = [&](const QString& question) {
        questions << question;
        return true;
    };
    const QString reference = write_file(list.dir, "reference.csv", "pear,fig,melon\n");
    window->ask_reference_path = [&] { return reference; };
    window->choose_reference();
    QVERIFY(!window->part_counts(CompareListsWindow::OnlyThere)->text().isEmpty());

    const FakedBudget short_of_memory(kNone);
    for (const CompareAction action :
         {CompareAction::RemoveFound, CompareAction::KeepFound, CompareAction::AddMissing}) {
        messages.clear();
        QPushButton* button = window->action_button(action);
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(button->text() + " failed: " + kRefusal),
                 qPrintable(messages[0]));
        QVERIFY(list.unchanged());
    }
    // The comparison itself, made again for Match Case, is refused in the window's status.
    window->findChild<QCheckBox*>("compare_match_case")->click();
    QTRY_VERIFY2(window->status_label()->text().contains(kRefusal),
                 qPrintable(window->status_label()->text()));
    QVERIFY(list.unchanged());
    // One undo still takes back the removal made before any of this.
    list.h.app->undo_edit();
    QVERIFY(!list.h.state().unsaved_changes);
}

QTEST_MAIN(ToolMemoryTest)
#include "tool_memory_test.moc"
