// Curating: remove and edit over several selected rows, and undo and redo of edits through
// their keys, with the unsaved flag following the history.
#include <QMenu>
#include <QtTest>

#include "ui/main_window/popup_window.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Sorted by Word: apple, fig, kiwi, pear, plum.
const QByteArray kFile = "pear,apple,pear,plum,fig,pear,kiwi\n";
// The words of kFile in file order, repeats kept. Tests compare it with stored_words() to show
// that the stored list is as opened, so it must change together with kFile.
const QStringList kStored{"pear", "apple", "pear", "plum", "fig", "pear", "kiwi"};

// Finds the row by the word's place in the list on screen, so it follows the current sort, search
// and filter. A word that is not shown gives row -1 and no usable point. The point is in viewport
// coordinates, which is why the clicks go to the tree's viewport and not to the tree.
QPoint row_centre(const Harness& h, const QString& word) {
    const int row = static_cast<int>(h.words().indexOf(word));
    return h.ui.tree->visualRect(h.ui.model->index(row, 0)).center();
}

// Clicks the first word, then Ctrl+clicks the others, as the user selects several rows.
void click_rows(const Harness& h, const QStringList& words) {
    QWidget* viewport = h.ui.tree->viewport();
    for (qsizetype i = 0; i < words.size(); ++i) {
        // The plain first click drops any earlier selection. Ctrl+click toggles a row, so a word
        // named twice in `words` would end up unselected.
        const Qt::KeyboardModifiers modifiers = i == 0 ? Qt::NoModifier : Qt::ControlModifier;
        QTest::mouseClick(viewport, Qt::LeftButton, modifiers, row_centre(h, words[i]));
    }
}

QStringList selected_words(const Harness& h) {
    QStringList words;
    for (const QModelIndex& index : h.ui.tree->selectionModel()->selectedRows())
        words << index.data().toString();
    // selectedRows() promises no order on screen, so both sides of a comparison are sorted. An
    // expected list has to be in plain string order too.
    words.sort();
    return words;
}

// Ctrl is the default because most callers send undo, redo or select-all keys. A bare key such as
// Delete must pass Qt::NoModifier.
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(widget, key, modifiers);
}

}  // namespace

class CuratingTest : public QObject {
    Q_OBJECT

private slots:
    void severalRows_data();
    void severalRows();
    void extendedSelectionKeys();
    void rightClickWithinSelectionActsOnItsRow();
    void undoAndRedoRestoreExactOrder();
    void newEditDropsRedo();
    void flagFollowsSavedPoint();
    void refreshStartsNewHistory();
    void undoKeysInSearchBoxStayTheEntrys();
    void promptReportsConfirmation();

private:
    // A shown, active window with kFile open.
    void open(Harness& h) {
        h.win->show();
        // Focus and keyboard shortcuts work only in an active window, so the test waits for that
        // before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(h.win.get()));
        h.open(write_file(dir_, "list.csv", kFile));
        // Focus starts in the table and not in the search box, which has undo keys of its own.
        h.ui.tree->setFocus();
    }

    QTemporaryDir dir_;
};

void CuratingTest::severalRows_data() {
    QTest::addColumn<QStringList>("clicked");  // in click order
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("answer");  // for an edit; null: the prompt closed
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("stored");
    // Removing a word takes out all its occurrences: three "pear" and one "fig" leave three of the
    // seven entries, in their old order.
    const QStringList removed{"apple", "plum", "kiwi"};
    QTest::newRow("remove button")
        << QStringList{"pear", "fig"} << "remove button" << QString() << QString() << removed;
    QTest::newRow("delete key") << QStringList{"fig", "pear"} << "delete" << QString() << QString()
                                << removed;
    // Each occurrence is replaced at its own position: three "pear" and one "plum" become "fig"
    // beside the "fig" already there, which makes five. The prompt starts with "pear" because its
    // row stands above "plum", although "plum" was clicked first.
    QTest::newRow("edit merges into a new word")
        << QStringList{"plum", "pear"} << "edit button"
        << "fig"
        << "Edit a current word|pear"
        << QStringList{"fig", "apple", "fig", "fig", "fig", "fig", "kiwi"};
    // "apple" is clicked last but is the top row, so the prompt starts with it. Answering "apple"
    // leaves that word alone and still turns "plum" and "kiwi" into it.
    QTest::newRow("the highest row, whatever the click order")
        << QStringList{"plum", "kiwi", "apple"} << "double click"
        << "apple"
        << "Edit a current word|apple"
        << QStringList{"pear", "apple", "pear", "apple", "fig", "pear", "apple"};
    QTest::newRow("edit closed changes nothing")
        << QStringList{"plum", "pear"} << "edit button" << QString() << "Edit a current word|pear"
        << kStored;
}

// Runs one command over several selected rows and checks the prompt, the stored list, the unsaved
// flag and the cleared selection, then undoes it with a single Ctrl+Z.
void CuratingTest::severalRows() {
    QFETCH(QStringList, clicked);
    QFETCH(QString, trigger);
    QFETCH(QString, answer);
    QFETCH(QString, prompt);
    QFETCH(QStringList, stored);
    Harness h;
    open(h);
    QStringList prompts;
    // Answers at once instead of opening a dialog, and records each call. Two or three selected
    // words must still give one prompt, and the remove rows must give none.
    h.app->ask_word = [&](const QString& title, const QString& initial) {
        prompts << title + "|" + initial;
        return answer;
    };
    click_rows(h, clicked);
    QStringList expected_selection = clicked;
    expected_selection.sort();
    // Checked before the command runs, so that a click that missed its row is not taken for a
    // fault in the command.
    QCOMPARE(selected_words(h), expected_selection);

    if (trigger == "remove button") h.ui.remove_button->click();
    if (trigger == "delete") press(h.ui.tree, Qt::Key_Delete, Qt::NoModifier);
    if (trigger == "edit button") h.ui.edit_button->click();
    // Ctrl is held here as well, since a plain click would leave only the row under the pointer
    // selected.
    if (trigger == "double click")
        QTest::mouseDClick(h.ui.tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                           row_centre(h, clicked.last()));

    QCOMPARE(prompts, prompt.isNull() ? QStringList() : QStringList{prompt});
    QCOMPARE(stored_words(*h.app), stored);
    // This holds for the closed edit too, although its list is unchanged.
    QVERIFY(h.state().unsaved_changes);
    QVERIFY(h.ui.tree->selectionModel()->selectedRows().isEmpty());
    // One step, whatever the number of words; an edit that changed nothing leaves no step and
    // keeps the flag as set.
    press(h.ui.tree, Qt::Key_Z);
    QCOMPARE(stored_words(*h.app), kStored);
    QCOMPARE(h.state().unsaved_changes, stored == kStored);
}

// Rows are in the order apple, fig, kiwi, pear, plum. Shift+Down from "fig" adds "kiwi", and
// Shift+click on "plum" then selects the whole range from "fig", the row clicked without Shift.
void CuratingTest::extendedSelectionKeys() {
    Harness h;
    open(h);
    QTest::mouseClick(h.ui.tree->viewport(), Qt::LeftButton, {}, row_centre(h, "fig"));
    press(h.ui.tree, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selected_words(h), QStringList({"fig", "kiwi"}));
    QTest::mouseClick(h.ui.tree->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      row_centre(h, "plum"));
    QCOMPARE(selected_words(h), QStringList({"fig", "kiwi", "pear", "plum"}));
    // Ctrl+A takes every row shown, and no more: a search hides "fig" and "kiwi".
    QTest::keyClicks(h.ui.search_box, "p");
    h.ui.tree->setFocus();
    press(h.ui.tree, Qt::Key_A);
    QCOMPARE(selected_words(h), QStringList({"apple", "pear", "plum"}));
    h.ui.remove_button->click();
    // The rows hidden by the search were never selected, so they survive the removal.
    QCOMPARE(stored_words(*h.app), QStringList({"fig", "kiwi"}));
}

// Three rows are selected but the menu acts on the one under the pointer: all three "pear" go,
// while "apple" and "plum" stay.
void CuratingTest::rightClickWithinSelectionActsOnItsRow() {
    Harness h;
    open(h);
    click_rows(h, {"apple", "pear", "plum"});
    QObject scope;
    // Set up before the right click, so that the handler is already waiting when the menu appears.
    when_shown(
        QApplication::activePopupWidget,
        [](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            // A popup that is not a menu is closed, so it cannot stay open over the window; the
            // check of the stored list then fails.
            if (!menu) return popup->close(), void();
            // value(0) gives a null action for an empty menu, where indexing would be out of
            // range.
            menu->setActiveAction(menu->actions().value(0));  // "Remove"
            QTest::keyClick(menu, Qt::Key_Return);
        },
        &scope);
    QTest::mousePress(h.ui.tree->viewport(), Qt::RightButton, {}, row_centre(h, "pear"));
    QCOMPARE(stored_words(*h.app), QStringList({"apple", "plum", "fig", "kiwi"}));
}

// Takes three kinds of edit back one by one and then forward again, comparing the full stored list
// at each step, so a word that returned at the wrong position would show.
void CuratingTest::undoAndRedoRestoreExactOrder() {
    Harness h;
    open(h);
    h.click_heading(WordTableModel::CountColumn);
    QTest::keyClicks(h.ui.search_box, "i");  // kiwi, fig
    // Kept from before the edits, to show later that undo leaves the search and the sort alone.
    const QStringList view = h.rows();
    const QStringList headings = h.headings();
    h.ui.tree->setFocus();

    // states[0] is the list as opened and states[i] the list after the i-th edit: remove, insert,
    // edit.
    QList<QStringList> states{kStored};
    click_rows(h, {"fig", "kiwi"});
    h.ui.remove_button->click();
    states << stored_words(*h.app);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    states << stored_words(*h.app);
    // The inserted "fig" is on screen because it contains the "i" searched for. The "pear" it
    // becomes does not, so after the edit the table is empty while the stored list still has six
    // words.
    click_rows(h, {"fig"});
    h.word_answer = "pear";
    h.ui.edit_button->click();
    states << stored_words(*h.app);
    QCOMPARE(states.last(), QStringList({"pear", "apple", "pear", "plum", "pear", "pear"}));

    // With three edits, i runs 3, 2, 1 and the undo leads to states[2], states[1] and states[0].
    // The unsaved flag clears only at the last of these, where the list is again the one in the
    // file.
    for (qsizetype i = states.size() - 1; i > 0; --i) {
        press(h.ui.tree, Qt::Key_Z);
        QCOMPARE(stored_words(*h.app), states[i - 1]);
        QCOMPARE(h.state().unsaved_changes, i > 1);
    }
    press(h.ui.tree, Qt::Key_Z);  // nothing left to undo
    QCOMPARE(stored_words(*h.app), kStored);
    QCOMPARE(h.rows(), view);  // search and sort kept
    QCOMPARE(h.headings(), headings);
    QCOMPARE(h.ui.search_box->text(), QString("i"));

    // Ctrl+Shift+Z and Ctrl+Y are both redo keys; each is used here on the same history.
    press(h.ui.tree, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(stored_words(*h.app), states[1]);
    press(h.ui.insert_button, Qt::Key_Y);  // any widget but a text entry
    QCOMPARE(stored_words(*h.app), states[2]);
    press(h.ui.tree, Qt::Key_Y);
    QCOMPARE(stored_words(*h.app), states[3]);
    press(h.ui.tree, Qt::Key_Y);  // nothing left to redo
    QCOMPARE(stored_words(*h.app), states[3]);
    QVERIFY(h.state().unsaved_changes);
}

// After the undo, the removal of "pear" could be redone. The insert must discard it: if Ctrl+Y
// still worked, the three "pear" would vanish from the expected eight words.
void CuratingTest::newEditDropsRedo() {
    Harness h;
    open(h);
    click_rows(h, {"pear"});
    h.ui.remove_button->click();
    press(h.ui.tree, Qt::Key_Z);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    press(h.ui.tree, Qt::Key_Y);
    QStringList expected = kStored;
    expected << "fig";
    QCOMPARE(stored_words(*h.app), expected);
}

// The history is opened, insert (saved), remove. The flag is clear only at the saved point, so
// undoing past it sets the flag again even though the list is then the one first opened.
void CuratingTest::flagFollowsSavedPoint() {
    Harness h;
    open(h);
    const QString path = dir_.filePath("list.csv");
    h.word_answer = "fig";
    h.ui.insert_button->click();
    h.ui.save_changes_button->click();
    QVERIFY(!h.state().unsaved_changes);
    click_rows(h, {"apple"});
    h.ui.remove_button->click();
    QVERIFY(h.state().unsaved_changes);
    press(h.ui.tree, Qt::Key_Z);  // back to the point saved
    QVERIFY(!h.state().unsaved_changes);
    press(h.ui.tree, Qt::Key_Z);  // before it: the file holds the insert
    QVERIFY(h.state().unsaved_changes);
    QCOMPARE(stored_words(*h.app), kStored);
    press(h.ui.tree, Qt::Key_Y);
    QVERIFY(!h.state().unsaved_changes);
    // At the saved point the window closes without a question.
    h.win->close();
    QVERIFY(!h.win->isVisible());
    QCOMPARE(h.unsaved_questions, QStringList());
    // The file still has the inserted "fig" at its end, since the undo and redo after the save
    // wrote nothing.
    QCOMPARE(read_file(path),
             QByteArray("pear\r\napple\r\npear\r\nplum\r\nfig\r\npear\r\nkiwi\r\nfig\r\n"));
}

// Answering No drops the removal and reads "kiwi" back from the file. Neither undo nor redo may
// then reach the dropped edit.
void CuratingTest::refreshStartsNewHistory() {
    Harness h;
    open(h);
    click_rows(h, {"kiwi"});
    h.ui.remove_button->click();
    h.unsaved_answer = UnsavedAnswer::No;
    h.ui.refresh_button->click();
    QVERIFY(!h.state().unsaved_changes);
    QCOMPARE(stored_words(*h.app), kStored);
    press(h.ui.tree, Qt::Key_Z);
    press(h.ui.tree, Qt::Key_Y);
    QCOMPARE(stored_words(*h.app), kStored);
    QVERIFY(!h.state().unsaved_changes);
}

// A removal is left in the history on purpose: if the search box passed Ctrl+Z on to the window,
// "kiwi" would come back.
void CuratingTest::undoKeysInSearchBoxStayTheEntrys() {
    Harness h;
    open(h);
    click_rows(h, {"kiwi"});
    h.ui.remove_button->click();
    h.ui.search_box->setFocus();
    QTest::keyClicks(h.ui.search_box, "pe");
    QCOMPARE(h.words(), QStringList({"pear"}));
    press(h.ui.search_box, Qt::Key_Z);
    // The entry may take back one letter or the whole typed run in one step, so both "p" and an
    // empty text pass.
    QVERIFY(h.ui.search_box->text().size() < 2);  // the entry's own undo of typing
    press(h.ui.search_box, Qt::Key_Y);
    press(h.ui.search_box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!stored_words(*h.app).contains("kiwi"));  // the edit stays
    QVERIFY(h.state().unsaved_changes);
}

// Closing the prompt and pressing Return on an untouched text both give "pear". Only `confirmed`
// tells them apart.
void CuratingTest::promptReportsConfirmation() {
    QWidget parent;
    {
        PopupWindow closed(&parent, "Edit a current word", "pear");
        closed.win->close();
        QVERIFY(!closed.confirmed);
        QCOMPARE(closed.text, QString("pear"));
    }
    PopupWindow confirmed(&parent, "Edit a current word", "pear");
    QTest::keyClick(confirmed.text_box, Qt::Key_Return);  // the initial text, unchanged
    QVERIFY(confirmed.confirmed);
    QCOMPARE(confirmed.text, QString("pear"));
}

// The test class is defined in this .cpp file, so its moc output has to be included after it.
QTEST_MAIN(CuratingTest)
#include "curating_test.moc"
