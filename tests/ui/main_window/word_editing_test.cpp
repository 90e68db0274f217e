// Word editing: insert, remove and edit through the buttons, the keys, a double click and the
// context menu, and the unsaved-changes question when another file is opened.
#include <QMenu>
#include <QtTest>

#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// User actions are played on the real widgets, and the outcome is read from the table rows, the
// stored words, the prompts and the unsaved flag. A row reads word|length|count in the table's
// sorted order, while stored_words keeps the file's order and its duplicates, so one row can stand
// for several stored words. The Harness answers the dialogs from word_answer and unsaved_answer,
// which therefore have to be set before the action that asks. Functions ending in _data supply the
// cases for the test of the same name, and their column names and types must agree with its QFETCH
// lines.
QPoint row_centre(const Controls& app, int row) {
    return app.tree->visualRect(app.model->index(row, 0)).center();
}

// Picks `item` in the context menu as soon as it shows, and records the menu's items.
void pick_in_menu(const QString& item, QStringList* items, QObject* owner) {
    // The callback keeps its own copy of `item` but only a pointer to the list, so the caller's
    // list must outlive the popup.
    when_shown(
        QApplication::activePopupWidget,
        [item, items](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            // A popup of another kind is closed so that it does not hold up the test, and the list
            // stays empty. The comma with void() turns close()'s bool into the void return that
            // the other path has.
            if (!menu) return popup->close(), void();
            for (QAction* action : menu->actions()) {
                *items << action->text();
                if (action->text() == item) menu->setActiveAction(action);
            }
            // Adds an entry that no expected list contains, so a menu that can be torn off fails
            // the caller's comparison.
            if (menu->isTearOffEnabled()) *items << "tear-off";
            // Return runs the action made active in the loop and closes the menu.
            QTest::keyClick(menu, Qt::Key_Return);
        },
        owner);
}

}  // namespace

class WordEditingTest : public QObject {
    Q_OBJECT

private slots:
    void insert_data();
    void insert();
    void removeAndEdit_data();
    void removeAndEdit();
    void removeWithIgnoreCaseKeepsStoredWord();
    void withoutSelectionNothingHappens();
    void rightClickBelowLastRowDoesNothing();
    void openWithUnsavedEdits_data();
    void openWithUnsavedEdits();

private:
    QTemporaryDir dir_;
};

void WordEditingTest::insert_data() {
    QTest::addColumn<QString>("answer");  // null: the prompt is dismissed
    QTest::addColumn<bool>("unsaved_before");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("unsaved_after");
    QTest::newRow("new word") << "fig" << false << QStringList({"apple|5|1", "fig|3|1", "pear|4|1"})
                              << true;
    // The word gets no second row: the count of pear goes from 1 to 2.
    QTest::newRow("existing word")
        << "pear" << false << QStringList({"apple|5|1", "pear|4|2"}) << true;
    // Both spaces count, so the length is 4 + 2 = 6, and the word comes first in the table.
    QTest::newRow("spaces kept") << " kiwi " << false
                                 << QStringList({" kiwi |6|1", "apple|5|1", "pear|4|1"}) << true;
    QTest::newRow("dismissed") << QString() << false << QStringList({"apple|5|1", "pear|4|1"})
                               << false;
    // Guards against a dismissed prompt clearing a flag that an earlier edit had set.
    QTest::newRow("dismissed, flag kept")
        << QString() << true << QStringList({"apple|5|1", "pear|4|1"}) << true;
}

void WordEditingTest::insert() {
    QFETCH(QString, answer);
    QFETCH(bool, unsaved_before);
    QFETCH(QStringList, rows);
    QFETCH(bool, unsaved_after);
    Harness h;
    h.open(write_file(dir_, "insert.csv", "pear,apple\n"));
    if (unsaved_before) {
        // An edit taken out again by another edit: the list as read, yet unsaved.
        h.word_answer = "extra";
        h.app->insert_word();
        QVERIFY(h.select("extra"));
        h.app->remove_word();
        // Forgets the prompt for "extra", so that the comparison below sees only the one the
        // button opens.
        h.prompts.clear();
    }
    QCOMPARE(h.state().unsaved_changes, unsaved_before);
    // Set only now, because the preparation above needed "extra" as its answer.
    h.word_answer = answer;
    h.ui.insert_button->click();
    QCOMPARE(h.prompts, QStringList({"Insert a new word|"}));
    QCOMPARE(h.rows(), rows);
    QCOMPARE(h.state().unsaved_changes, unsaved_after);
}

void WordEditingTest::removeAndEdit_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("answer");  // for an edit; null: the prompt is dismissed
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("stored");
    const QStringList removed_rows{"apple|5|1", "plum|4|1"};
    const QStringList removed_stored{"apple", "plum"};
    // One removal takes out all three copies of pear, whichever way it is started.
    for (const char* trigger : {"remove button", "backspace", "delete", "menu Remove"})
        QTest::newRow(trigger) << trigger << QString() << removed_rows << removed_stored;
    // An edit replaces the copies where they stand: pear, apple, pear, plum, pear becomes fig,
    // apple, fig, plum, fig, shown as one row with count 3.
    const QStringList edited_rows{"apple|5|1", "fig|3|3", "plum|4|1"};
    const QStringList edited_stored{"fig", "apple", "fig", "plum", "fig"};
    for (const char* trigger : {"edit button", "double click", "menu Edit"})
        QTest::newRow(trigger) << trigger << "fig" << edited_rows << edited_stored;
    // The three pears join the one apple already there, giving 1 + 3 = 4.
    QTest::newRow("edit merges") << "edit button"
                                 << "apple" << QStringList({"apple|5|4", "plum|4|1"})
                                 << QStringList({"apple", "apple", "apple", "plum", "apple"});
    QTest::newRow("edit dismissed")
        << "edit button" << QString() << QStringList({"apple|5|1", "pear|4|3", "plum|4|1"})
        << QStringList({"pear", "apple", "pear", "plum", "pear"});
}

void WordEditingTest::removeAndEdit() {
    QFETCH(QString, trigger);
    QFETCH(QString, answer);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, stored);
    Harness h;
    // Shown so that the rows have places for the mouse events to hit.
    h.win->show();
    h.open(write_file(dir_, "edit.csv", "pear,apple,pear,plum,pear\n"));
    h.word_answer = answer;
    QVERIFY(h.select("pear"));
    // The row is looked up because the table is sorted: pear comes first in the file but stands in
    // row 1, after apple.
    const QPoint pear = row_centre(h.ui, static_cast<int>(h.words().indexOf("pear")));
    QWidget* viewport = h.ui.tree->viewport();
    QObject scope;
    QStringList menu_items;

    // Each trigger name fits one of these branches. A name that fits none would reach the checks
    // with nothing done.
    if (trigger == "remove button") h.ui.remove_button->click();
    if (trigger == "edit button") h.ui.edit_button->click();
    if (trigger == "backspace") QTest::keyClick(h.ui.tree, Qt::Key_Backspace);
    if (trigger == "delete") QTest::keyClick(h.ui.tree, Qt::Key_Delete);
    if (trigger == "double click") QTest::mouseDClick(viewport, Qt::LeftButton, {}, pear);
    if (trigger.startsWith("menu ")) {
        h.ui.tree->clearSelection();  // the right click selects the row itself
        // mid(5) cuts off "menu ", leaving "Remove" or "Edit". The picker has to be waiting before
        // the press, as menu_items is compared right after it.
        pick_in_menu(trigger.mid(5), &menu_items, &scope);
        QTest::mousePress(viewport, Qt::RightButton, {}, pear);
        QCOMPARE(menu_items, QStringList({"Remove", "Edit"}));
    }

    // Both spellings are needed, for "menu Edit" and "edit button"; the double click has neither
    // in its name.
    const bool edit =
        trigger.contains("Edit") || trigger.contains("edit") || trigger == "double click";
    QCOMPARE(h.prompts, edit ? QStringList({"Edit a current word|pear"}) : QStringList());
    QCOMPARE(h.rows(), rows);
    QCOMPARE(stored_words(*h.app), stored);
    // Holds for the dismissed edit as well, where the words stay the same; a dismissed insert
    // leaves the flag alone.
    QVERIFY(h.state().unsaved_changes);
    // The selection is gone after a removal, an edit and a dismissed edit alike.
    QVERIFY(h.ui.tree->selectionModel()->selectedRows().isEmpty());
}

void WordEditingTest::removeWithIgnoreCaseKeepsStoredWord() {
    Harness h;
    h.open(write_file(dir_, "case.csv", "Apple,pear\n"));
    h.ui.ignore_case_button->click();
    QVERIFY(h.select("apple"));
    h.ui.remove_button->click();
    // With case ignored the table shows "apple" while the list stores "Apple". Removing the shown
    // form leaves the stored word and its row in place, and the flag is still set.
    QCOMPARE(stored_words(*h.app), QStringList({"Apple", "pear"}));
    QCOMPARE(h.rows(), QStringList({"apple|5|1", "pear|4|1"}));
    QVERIFY(h.state().unsaved_changes);
}

void WordEditingTest::withoutSelectionNothingHappens() {
    Harness h;
    h.open(write_file(dir_, "none.csv", "pear,apple\n"));
    // Gives an edit something to write, so one that ran without a selection would show up in the
    // stored words.
    h.word_answer = "fig";
    h.ui.remove_button->click();
    h.ui.edit_button->click();
    QTest::keyClick(h.ui.tree, Qt::Key_Delete);
    QCOMPARE(h.prompts, QStringList());
    QCOMPARE(stored_words(*h.app), QStringList({"pear", "apple"}));
    QVERIFY(!h.state().unsaved_changes);
}

void WordEditingTest::rightClickBelowLastRowDoesNothing() {
    Harness h;
    h.win->show();
    h.open(write_file(dir_, "below.csv", "pear,apple\n"));
    QVERIFY(h.select("pear"));
    QObject scope;
    QStringList menu_items;
    pick_in_menu("Remove", &menu_items, &scope);  // would remove "pear" if a menu showed
    QWidget* viewport = h.ui.tree->viewport();
    // Near the bottom of the viewport, well below the two rows.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(10, viewport->height() - 5));
    QCOMPARE(menu_items, QStringList());
    // value(0) yields an invalid index, whose row is -1, when nothing is selected; a lost
    // selection therefore fails the comparison and does not crash.
    QCOMPARE(h.ui.tree->selectionModel()->selectedRows().value(0).row(),
             static_cast<int>(h.words().indexOf("pear")));
    QCOMPARE(stored_words(*h.app), QStringList({"pear", "apple"}));
}

void WordEditingTest::openWithUnsavedEdits_data() {
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::addColumn<bool>("choose_file");
    QTest::addColumn<QByteArray>("first_after");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<bool>("unsaved");
    const QByteArray untouched = "pear,apple\n";
    // Saving writes the stored order, with the inserted fig last, one word to a line ending in CR
    // LF, not the sorted order of the table.
    QTest::newRow("yes saves, then opens")
        << UnsavedAnswer::Yes << true << QByteArray("pear\r\napple\r\nfig\r\n")
        << QStringList({"x", "y"}) << false;
    QTest::newRow("no discards, then opens")
        << UnsavedAnswer::No << true << untouched << QStringList({"x", "y"}) << false;
    QTest::newRow("cancel stops") << UnsavedAnswer::Cancel << true << untouched
                                  << QStringList({"apple", "fig", "pear"}) << true;
    // Answering No clears the flag before the dialog appears. Cancelling the dialog then leaves
    // fig in the table, with the file untouched and nothing marked unsaved.
    QTest::newRow("no, then the dialog cancelled")
        << UnsavedAnswer::No << false << untouched << QStringList({"apple", "fig", "pear"})
        << false;
}

void WordEditingTest::openWithUnsavedEdits() {
    QFETCH(UnsavedAnswer, answer);
    QFETCH(bool, choose_file);
    QFETCH(QByteArray, first_after);
    QFETCH(QStringList, words);
    QFETCH(bool, unsaved);
    const QString first = write_file(dir_, "first.csv", "pear,apple\n");
    const QString second = write_file(dir_, "second.csv", "y,x\n");
    Harness h;
    h.win->show();
    h.open(first);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    h.unsaved_answer = answer;
    // A null path stands for a file dialog that is cancelled.
    h.open(choose_file ? second : QString());

    QCOMPARE(h.unsaved_questions,
             QStringList({"You have unsaved changes, would you like to save them before opening "
                          "a new file? "}));
    // The first open accounts for one dialog. The second appears only after the question, so
    // Cancel keeps the count at 1.
    QCOMPARE(h.open_dialogs, answer == UnsavedAnswer::Cancel ? 1 : 2);
    QCOMPARE(read_file(first), first_after);
    QCOMPARE(h.words(), words);
    QCOMPARE(h.state().unsaved_changes, unsaved);

    // With nothing left unsaved the window closes without asking.
    if (!unsaved) {
        h.win->close();
        QVERIFY(!h.win->isVisible());
        QCOMPARE(h.unsaved_questions.size(), 1);
    }
}

QTEST_MAIN(WordEditingTest)
#include "word_editing_test.moc"
