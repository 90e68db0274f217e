// The Rules window: one instance from the Inspect block, live counts that follow the fields and
// the table, field errors at their fields, Match Case, Select Removed, Remove as one undo step,
// Save Result with and without dice (refusing the open list), the worker and a closed window.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "engine/file/word_list_file.h"
#include "ui/tools/rules/rules_window.h"
#include "ui/tools/tool_kinds.h"
#include "ui/tools/tool_work.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

constexpr std::size_t kRulesButton = 3;

// A window whose questions the test answers and records.
struct RulesHarness {
    Harness h;
    RulesWindow* window = nullptr;
    bool yes = true;
    QStringList questions;
    QString save_answer;
    QStringList messages;

    explicit RulesHarness(const QString& list) {
        h.open(list);
        open();
    }
    void open() {
        h.ui.inspect_buttons[kRulesButton]->click();
        window = h.win->findChild<RulesWindow*>();
        if (window == nullptr) qFatal("no Rules window");
        window->ask_yes_no = [this](const QString& question) {
            questions << question;
            return yes;
        };
        window->ask_save_path = [this](const QString&) { return save_answer; };
        window->show_message = [this](const QString& message) { messages << message; };
    }
    void tick(RuleKind kind, bool on = true) { window->rule_box(kind)->setChecked(on); }
    void type(RuleField field, const QString& text) {
        QLineEdit* edit = window->field(field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QString counts(RuleKind kind) const { return window->rule_counts(kind)->text(); }
    QString remain() const { return window->remain_label()->text(); }
};

QStringList selected_words(const Harness& h) {
    QStringList selected;
    for (const QModelIndex& row : h.ui.tree->selectionModel()->selectedRows())
        selected << row.data().toString();
    selected.sort();
    return selected;
}

}  // namespace

class RulesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnceWithEveryRuleOff();
    void countsFollowTheFieldsAndTheTable();
    void badFieldsShowAtTheirFields();
    void patternsMatchCaseOnlyWhenAsked();
    void selectRemovedSelectsTheRowsTaken();
    void removeAsksAndIsOneUndoStep();
    void saveResultWithAndWithoutDice();
    void largeWorkRunsOnAWorker();
    void aClosedWindowComputesNothing();

private:
    QTemporaryDir dir_;
    QString list_;
};

void RulesWindowTest::init() {
    list_ = write_file(dir_, "words.csv",
                       "sun,sunny,sun,ice,iceberg,Ice,z,\xC3\xA9t\xC3\xA9,Ant,ant,ant,cart,card,"
                       "care\n");
}

void RulesWindowTest::cleanup() {
    ToolWork::set_inline_limit(50'000);
}

void RulesWindowTest::opensOnceWithEveryRuleOff() {
    RulesHarness r(list_);
    QCOMPARE(r.window->windowTitle(), QString("Rules"));
    QVERIFY(r.window->isVisible());
    QCOMPARE(r.h.ui.inspect_buttons[kRulesButton]->text(), QString("Rules"));
    r.h.ui.inspect_buttons[kRulesButton]->click();
    QCOMPARE(r.h.win->findChildren<RulesWindow*>().size(), 1);
    QCOMPARE(r.remain(), QString("12 words remain (14 occurrences)"));
    for (std::size_t k = 0; k < kRuleKinds; ++k)
        QCOMPARE(r.counts(static_cast<RuleKind>(k)), QString());
    QVERIFY(!r.window->findChild<QPushButton*>("rules_remove_button")->isEnabled());
    QVERIFY(r.window->findChild<QPushButton*>("rules_save_button")->isEnabled());
}

void RulesWindowTest::countsFollowTheFieldsAndTheTable() {
    RulesHarness r(list_);
    r.tick(RuleKind::Length);  // 3 to 9 by default: "z" goes
    QCOMPARE(r.counts(RuleKind::Length), QString("takes 1 word (1 occurrences)"));
    r.tick(RuleKind::NoPrefix);
    QCOMPARE(r.counts(RuleKind::NoPrefix), QString("takes 2 words (3 occurrences)"));
    QCOMPARE(r.remain(), QString("9 words remain (10 occurrences)"));
    // As typed: a longer lower bound takes the three-letter words too.
    r.type(RuleField::LengthFrom, "4");
    QCOMPARE(r.counts(RuleKind::Length), QString("takes 7 words (9 occurrences)"));
    QCOMPARE(r.counts(RuleKind::NoPrefix), QString("takes 0 words (0 occurrences)"));
    QCOMPARE(r.remain(), QString("5 words remain (5 occurrences)"));
    // Five words of 4 to 7 letters: log2 5 = 2.32 bits, over a mean of 4.8 letters.
    QCOMPARE(r.window->figures_label()->text(),
             QString("Bits per word: 2.32\nBits per character: 0.48\nBits per character of the "
                     "shortest word (4 letters): 0.58\nClears the brute-force line: 26^4 \u2265 5 "
                     "words."));
    // A search in the main window narrows what the rules act on.
    QTest::keyClicks(r.h.ui.search_box, "ca");
    QCOMPARE(r.remain(), QString("3 words remain (3 occurrences)"));
    QCOMPARE(r.counts(RuleKind::Length), QString("takes 0 words (0 occurrences)"));
}

void RulesWindowTest::badFieldsShowAtTheirFields() {
    RulesHarness r(list_);
    r.tick(RuleKind::Count);
    r.type(RuleField::Count, "two");
    QCOMPARE(r.window->field_error(RuleField::Count)->text(), QString("Not a number"));
    QCOMPARE(r.counts(RuleKind::Count), QString("takes nothing"));
    QCOMPARE(r.remain(), QString("12 words remain (14 occurrences)"));
    r.type(RuleField::Count, "2");
    QCOMPARE(r.window->field_error(RuleField::Count)->text(), QString());
    QCOMPARE(r.counts(RuleKind::Count), QString("takes 10 words (10 occurrences)"));

    r.tick(RuleKind::Length);
    r.type(RuleField::LengthFrom, "12");
    QCOMPARE(r.window->field_error(RuleField::LengthFrom)->text(),
             QString("Above the upper bound"));
    QCOMPARE(r.counts(RuleKind::Length), QString("takes nothing"));
    r.tick(RuleKind::Top);
    r.type(RuleField::TopWords, "0");
    QCOMPARE(r.window->field_error(RuleField::TopWords)->text(), QString("Must be at least 1"));

    r.tick(RuleKind::Keep);
    r.type(RuleField::KeepPattern, "s[");
    const QString message = r.window->field_error(RuleField::KeepPattern)->text();
    QVERIFY2(message.contains("U_REGEX_MISSING_CLOSE_BRACKET"), qPrintable(message));
    QCOMPARE(r.counts(RuleKind::Keep), QString("takes nothing"));
    r.type(RuleField::KeepPattern, "s[u]");
    QCOMPARE(r.window->field_error(RuleField::KeepPattern)->text(), QString());
    // Ticked off, a rule's bad field no longer shows.
    r.tick(RuleKind::Top, false);
    QCOMPARE(r.window->field_error(RuleField::TopWords)->text(), QString());
}

void RulesWindowTest::patternsMatchCaseOnlyWhenAsked() {
    RulesHarness r(list_);
    r.tick(RuleKind::Drop);
    r.type(RuleField::DropPattern, "^[A-Z]");
    // "\u00E9t\u00E9" does not start with A to Z, whatever the case.
    QCOMPARE(r.counts(RuleKind::Drop), QString("takes 11 words (13 occurrences)"));
    r.window->match_case_box(RuleKind::Drop)->setChecked(true);
    QCOMPARE(r.counts(RuleKind::Drop), QString("takes 2 words (2 occurrences)"));  // Ice, Ant
    r.tick(RuleKind::Keep);
    r.type(RuleField::KeepPattern, "e$");
    // The keep rule comes first: ice, Ice and care end with "e"; the drop rule then takes Ice.
    QCOMPARE(r.counts(RuleKind::Keep), QString("takes 9 words (11 occurrences)"));
    QCOMPARE(r.counts(RuleKind::Drop), QString("takes 1 word (1 occurrences)"));
    QCOMPARE(r.remain(), QString("2 words remain (2 occurrences)"));
}

void RulesWindowTest::selectRemovedSelectsTheRowsTaken() {
    RulesHarness r(list_);
    r.tick(RuleKind::UniquePrefix);
    r.type(RuleField::PrefixLength, "3");
    r.window->findChild<QPushButton*>("rules_select_button")->click();
    QCOMPARE(selected_words(r.h), QStringList({"care", "cart", "iceberg", "sunny"}));
}

void RulesWindowTest::removeAsksAndIsOneUndoStep() {
    RulesHarness r(list_);
    r.tick(RuleKind::TwoSlips);
    QCOMPARE(r.counts(RuleKind::TwoSlips), QString("takes 4 words (4 occurrences)"));
    const QStringList before = stored_words(*r.h.app);
    r.yes = false;
    QPushButton* remove = r.window->findChild<QPushButton*>("rules_remove_button");
    remove->click();
    QCOMPARE(r.questions,
             QStringList{"Remove the 4 words that the rules take from the list, 4 occurrences "
                         "in all?"});
    QCOMPARE(stored_words(*r.h.app), before);
    QVERIFY(!r.h.state().unsaved_changes);
    r.yes = true;
    remove->click();
    const QStringList after = {"sun", "sunny",         "sun", "ice", "iceberg",
                               "z",   "\u00E9t\u00E9", "ant", "ant", "card"};
    QCOMPARE(stored_words(*r.h.app), after);
    QVERIFY(r.h.state().unsaved_changes);
    // The window follows the edit: no two words are one slip apart any more.
    QCOMPARE(r.counts(RuleKind::TwoSlips), QString("takes 0 words (0 occurrences)"));
    // One step: Ctrl+Z in the Rules window takes it all back, Ctrl+Y applies it again.
    r.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r.window));
    QTest::keyClick(r.window->rule_box(RuleKind::TwoSlips), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stored_words(*r.h.app), before);
    QVERIFY(!r.h.state().unsaved_changes);
    QCOMPARE(r.counts(RuleKind::TwoSlips), QString("takes 4 words (4 occurrences)"));
    QTest::keyClick(r.window->rule_box(RuleKind::TwoSlips), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(stored_words(*r.h.app), after);
}

void RulesWindowTest::saveResultWithAndWithoutDice() {
    RulesHarness r(list_);
    r.tick(RuleKind::Top);
    r.type(RuleField::TopWords, "4");
    QPushButton* save = r.window->findChild<QPushButton*>("rules_save_button");
    // Never over the open list.
    const QByteArray list_bytes = read_file(list_);
    r.save_answer = list_;
    save->click();
    QCOMPARE(r.messages.size(), 1);
    QVERIFY(r.messages[0].startsWith("The result cannot be saved over the open list:"));
    QCOMPARE(read_file(list_), list_bytes);

    r.save_answer = dir_.filePath("result.txt");
    save->click();
    QCOMPARE(read_safe_words_tessary(QFile::encodeName(r.save_answer).toStdString(), {})
                 .words.to_vector(),
             (std::vector<std::string>{"Ant", "ant", "card", "sun"}));
    QCOMPARE(r.window->status_label()->text(), QString("4 words saved to result.txt"));

    r.window->dice_box()->setChecked(true);
    r.window->dice_sides()->setValue(2);
    r.save_answer = dir_.filePath("dice.txt");
    save->click();
    QCOMPARE(read_file(r.save_answer), QByteArray("11\tAnt\r\n12\tant\r\n21\tcard\r\n22\tsun\r\n"));
    // Six-sided dice cannot roll four words: refused before the dialog, nothing written.
    r.window->dice_sides()->setValue(6);
    r.save_answer = dir_.filePath("refused.txt");
    save->click();
    QCOMPARE(r.messages.last(), QString("The list has 4 words; dice rolls need 6 (6^1)."));
    QVERIFY(!QFile::exists(r.save_answer));
    // A result of no words is shown, but not saved.
    r.tick(RuleKind::Length);
    r.type(RuleField::LengthFrom, "8");
    QCOMPARE(r.remain(), QString("0 words remain (0 occurrences)"));
    QCOMPARE(r.window->figures_label()->text(), QString("No word remains."));
    save->click();
    QCOMPARE(r.messages.last(), QString("No word remains to be saved."));
}

void RulesWindowTest::largeWorkRunsOnAWorker() {
    ToolWork::set_inline_limit(1);
    RulesHarness r(list_);
    QTRY_COMPARE(r.remain(), QString("12 words remain (14 occurrences)"));
    r.tick(RuleKind::NoSuffix);
    QCOMPARE(r.window->status_label()->text(), QString("Updating\u2026"));
    QVERIFY(!r.window->findChild<QPushButton*>("rules_save_button")->isEnabled());
    // Typed on while the work runs: only the last state's result is shown.
    r.tick(RuleKind::Length);
    r.type(RuleField::LengthFrom, "4");
    QTRY_COMPARE(r.window->status_label()->text(), QString());
    QCOMPARE(r.counts(RuleKind::Length), QString("takes 7 words (9 occurrences)"));
    QCOMPARE(r.counts(RuleKind::NoSuffix), QString("takes 0 words (0 occurrences)"));
    QVERIFY(r.window->findChild<QPushButton*>("rules_save_button")->isEnabled());
}

void RulesWindowTest::aClosedWindowComputesNothing() {
    RulesHarness r(list_);
    r.tick(RuleKind::NoPrefix);
    r.window->close();
    QVERIFY(!r.window->result());
    QTest::keyClicks(r.h.ui.search_box, "s");
    QVERIFY(!r.window->result());
    // Opened again, it follows the table as it is now.
    r.open();
    // The search leaves sun and sunny, and sun is a prefix of sunny.
    QCOMPARE(r.remain(), QString("1 word remains (1 occurrences)"));
}

QTEST_MAIN(RulesWindowTest)
#include "rules_window_test.moc"
