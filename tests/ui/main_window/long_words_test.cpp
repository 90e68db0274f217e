// Long words in the window: the table shows them shortened, while Remove, Edit, the Edit prompt
// and the search act on the whole word.
#include <QClipboard>
#include <QtTest>

#include "engine/file/csv_format.h"
#include "ui/main_window/popup_window.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// Two words of the longest length a file holds that differ only in their last letters, far
// past what the table shows of them: their cells read the same.
const QString common_part = QString("abcdefgh").repeated(131064 / 8);
const QString long_a = common_part + "tailpear";
const QString long_b = common_part + "tailplum";
const QString shown = common_part.left(WordTableModel::shown_code_points) + QChar(0x2026);

// Names the long words and their shared cell text, so that a failure stays readable.
QStringList named(QStringList texts) {
    for (QString& text : texts) {
        text.replace(long_a, "A").replace(long_b, "B").replace(shown, "shown");
        if (text.size() > 40) text = QString("<%1 characters>").arg(text.size());
    }
    return texts;
}

// The longest word a file holds, in code points, half of them outside the BMP: 1.5 times as
// many UTF-16 units, past QLineEdit's default limit of 32767.
const QString grin = QString::fromUcs4(U"\U0001F600");
const QString longest = (QString("a") + grin).repeated(max_field_chars / 2);
const QString one_short = longest.chopped(grin.size());

// Whether `word`, saved as a record, is read back as that one word.
bool reads_back(const QString& word) {
    std::string record;
    append_record(record, word.toStdString());
    try {
        const WordList fields = parse_fields(record);
        return fields.size() == 1 && std::string(fields[0]) == word.toStdString();
    } catch (const FormatError&) {
        return false;
    }
}

}  // namespace

class LongWordsTest : public QObject {
    Q_OBJECT

private slots:
    void commandsTakeTheWholeWord_data();
    void commandsTakeTheWholeWord();
    void editPromptHoldsTheWholeWord();
    void promptTakesWhatAFileHolds_data();
    void promptTakesWhatAFileHolds();

private:
    QTemporaryDir dir_;
};

void LongWordsTest::commandsTakeTheWholeWord_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");         // the selected row; rows are A, B, kiwi
    QTest::addColumn<QString>("answer");  // the Edit prompt's; null: the prompt is dismissed
    QTest::addColumn<QStringList>("prompts");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("stored");
    const QStringList all_rows{"shown|131072|2", "shown|131072|1", "kiwi|4|1"};
    const QStringList all_stored{"A", "B", "kiwi", "A"};
    QTest::newRow("remove the second")
        << "remove" << 1 << QString() << QStringList()
        << QStringList({"shown|131072|2", "kiwi|4|1"}) << QStringList({"A", "kiwi", "A"});
    QTest::newRow("remove the first")
        << "remove" << 0 << QString() << QStringList()
        << QStringList({"shown|131072|1", "kiwi|4|1"}) << QStringList({"B", "kiwi"});
    QTest::newRow("edit") << "edit" << 0 << "fig" << QStringList({"Edit a current word|A"})
                          << QStringList({"shown|131072|1", "fig|3|2", "kiwi|4|1"})
                          << QStringList({"fig", "B", "kiwi", "fig"});
    // A dismissed prompt gives back its initial text, which must be the word itself.
    QTest::newRow("edit dismissed")
        << "edit" << 1 << QString() << QStringList({"Edit a current word|B"}) << all_rows
        << all_stored;
    QTest::newRow("search past the shown part") << "search plum" << -1 << QString() << QStringList()
                                                << QStringList({"shown|131072|1"}) << all_stored;
}

void LongWordsTest::commandsTakeTheWholeWord() {
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QString, answer);
    QFETCH(QStringList, prompts);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, stored);
    Harness h;
    h.open(write_file(dir_, "long.csv",
                      (long_a + "\n" + long_b + "\nkiwi\n" + long_a + "\n").toUtf8()));
    QCOMPARE(named(h.rows()), QStringList({"shown|131072|2", "shown|131072|1", "kiwi|4|1"}));
    h.word_answer = answer;
    if (row >= 0) h.ui.tree->selectRow(row);

    if (command == "remove") h.ui.remove_button->click();
    if (command == "edit") h.ui.edit_button->click();
    if (command.startsWith("search ")) {
        h.ui.search_box->setText(command.mid(7));
        h.app->search_box_changed();
    }

    QCOMPARE(named(h.prompts), prompts);
    QCOMPARE(named(h.rows()), rows);
    QCOMPARE(named(stored_words(*h.app)), stored);
}

void LongWordsTest::editPromptHoldsTheWholeWord() {
    QWidget parent;
    PopupWindow popup(&parent, "Edit a current word", long_b);
    QCOMPARE(named({popup.text_box->text()}), QStringList({"B"}));
    QTest::keyClick(popup.text_box, Qt::Key_Return);
    QCOMPARE(named({popup.text}), QStringList({"B"}));
}

void LongWordsTest::promptTakesWhatAFileHolds_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("selected");    // characters selected back from the end first
    QTest::addColumn<QString>("typed");   // one key; "paste:" and text: inserted as a paste
    QTest::addColumn<QString>("edited");  // the entry that the edit makes, if it is taken
    QTest::addColumn<bool>("taken");
    QTest::newRow("the longest word pasted whole")
        << QString() << 0 << "paste:" + longest << longest << true;
    QTest::newRow("a character outside the BMP typed up to the limit")
        << one_short << 0 << "paste:" + grin << longest << true;
    QTest::newRow("a key replacing a selection at the limit")
        << longest << 1 << "x" << one_short + "x" << true;
    QTest::newRow("a key at the limit") << longest << 0 << "x" << longest + "x" << false;
    QTest::newRow("a paste past the limit, refused whole")
        << one_short << 0 << "paste:xy" << one_short + "xy" << false;
    // Ignore Case can show a word longer than a file holds (U+0130 lowers to two characters):
    // the prompt holds it whole, and it does not grow.
    QTest::newRow("a key after a longer initial word")
        << longest + "x" << 0 << "y" << longest + "xy" << false;
    QTest::newRow("a NUL") << "pear" << 0 << "paste:" + QString(QChar(0))
                           << "pear" + QString(QChar(0)) << false;
}

// The prompt takes every word that the reader takes, up to its limit in code points, and
// refuses an edit that would make one the reader refuses, leaving the entry as it was:
// whatever it confirms is saved and read back as typed.
void LongWordsTest::promptTakesWhatAFileHolds() {
    QFETCH(QString, initial);
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QString, edited);
    QFETCH(bool, taken);
    QCOMPARE(reads_back(edited), taken);
    QWidget parent;
    PopupWindow popup(&parent, "Insert a new word", initial);
    QVERIFY(popup.text_box->text() == initial);
    if (selected > 0) popup.text_box->cursorBackward(true, selected);
    if (typed.startsWith("paste:")) {
        QGuiApplication::clipboard()->setText(typed.mid(6));
        popup.text_box->paste();
    } else {
        QTest::keyClicks(popup.text_box, typed);
    }
    const QString entry = taken ? edited : initial;
    QVERIFY2(popup.text_box->text() == entry, qPrintable(QString("%1 UTF-16 units, expected %2")
                                                             .arg(popup.text_box->text().size())
                                                             .arg(entry.size())));
    QTest::keyClick(popup.text_box, Qt::Key_Return);
    QVERIFY(popup.confirmed);
    QVERIFY(popup.text == entry);
}

QTEST_MAIN(LongWordsTest)
#include "long_words_test.moc"
