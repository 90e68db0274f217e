// Main window: start-up state, opening with clean-up, defaults, search, category filter,
// alterations and what a save writes, heading clicks, refused saves and failed opens.
#include <QScreen>
#include <QtTest>

#include "ui/shared/window_geometry.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

// The controls that are disabled until a file is open. The browse button and the search box are
// left out because they are enabled from the start. A control added here is checked both at
// start-up and after an open.
QList<QWidget*> thirteen_controls(const Controls& app) {
    return {app.all_filter_button,
            app.alpha_filter_button,
            app.non_alpha_filter_button,
            app.ignore_case_button,
            app.remove_duplicates_button,
            app.remove_non_alpha_button,
            app.save_changes_button,
            app.refresh_button,
            app.insert_button,
            app.remove_button,
            app.edit_button,
            app.match_case_button,
            app.match_word_button};
}

}  // namespace

// The tests share dir_ but use different file names in it, and data rows write their file afresh.
// "missing.csv" must never be created there, as one row of failedOpenKeepsState relies on its
// absence.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUpState();
    void centeredOrigin_data();
    void centeredOrigin();
    void iconIsShrunkByThirty();
    void missingIconLeavesButtonWithoutIcon();
    void openWithoutCleanupAndSave();
    void openWithCleanup_data();
    void openWithCleanup();
    void secondOpenRestoresDefaults();
    void search_data();
    void search();
    void categoryFilter_data();
    void categoryFilter();
    void alterationAndSave_data();
    void alterationAndSave();
    void saveWritesWorkingListNotView();
    void headingClicks_data();
    void headingClicks();
    void searchTypingWithNoWordsLeftDoesNotRefresh();
    void failedOpenKeepsState_data();
    void failedOpenKeepsState();
    void refusedSaveShowsPermissionError();

private:
    QTemporaryDir dir_;
};

void MainWindowTest::startUpState() {
    Harness h;
    h.win->show();
    QCOMPARE(h.win->windowTitle(), "Tessary Analyzer - version 2022.1.10000002");
    QCOMPARE(h.win->size(), QSize(750, 800));
    // The expected place comes from the size of the whole screen, not the part left free by
    // panels.
    QCOMPARE(h.win->pos(), centered_origin(h.win->screen()->geometry().size(), QSize(750, 800)));
    for (QWidget* control : thirteen_controls(h.ui))
        QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
    QVERIFY(h.ui.browse_button->isEnabled() && h.ui.search_box->isEnabled());
    QVERIFY(h.ui.all_filter_button->isChecked());
    // The labels are empty before the first open, which is different from showing a count of 0.
    QCOMPARE(h.ui.unique_word_count_label->text(), QString());
    QCOMPARE(h.ui.word_count_label->text(), QString());

    // Before a file is open, a heading click and typing a search change nothing.
    h.click_heading(WordTableModel::CountColumn);
    QTest::keyClicks(h.ui.search_box, "ap");
    QCOMPARE(h.headings(), QStringList({"Word", "Length", "Count"}));
    QCOMPARE(h.state().selected_col, SortColumn::None);
    // No word counter exists before a file is open, so typing a search must not create one.
    QVERIFY(!h.state().word_counter);
    QCOMPARE(h.rows(), QStringList());
}

// The difference of the two sizes is halved and cut toward zero: (1365 - 750) / 2 = 307.5 gives
// 307, and (767 - 800) / 2 = -16.5 gives -16. Rounding down, or halving each size as a whole
// number first (383 - 400), would give -17. A window larger than the screen therefore gets a
// negative origin.
void MainWindowTest::centeredOrigin_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("wide screen") << QSize(1920, 1080) << QSize(750, 800) << QPoint(585, 140);
    QTest::newRow("halves truncated") << QSize(1365, 767) << QSize(750, 800) << QPoint(307, -16);
    QTest::newRow("negative, toward zero")
        << QSize(699, 599) << QSize(750, 800) << QPoint(-25, -100);
    QTest::newRow("prompt") << QSize(1365, 767) << QSize(280, 40) << QPoint(542, 363);
}

void MainWindowTest::centeredOrigin() {
    QFETCH(QSize, screen);
    QFETCH(QSize, window);
    QFETCH(QPoint, expected);
    QCOMPARE(centered_origin(screen, window), expected);
}

// Checks the shrinking on a made-up image, then the icon that the window loads by a relative path.
void MainWindowTest::iconIsShrunkByThirty() {
    // The sizes are one more than a multiple of 30, so the last column and row are sampled too: x
    // = 0, 30, 60 and y = 0, 30 give 3 by 2 pixels. Each pixel holds its own position as red and
    // green, so the loop below can tell exactly which one was taken.
    QImage image(61, 31, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y, 7));
    const QImage small = subsample(image, 30);
    QCOMPARE(small.size(), QSize(3, 2));
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            QCOMPARE(small.pixel(x, y), qRgb(x * 30, y * 30, 7));

    const QString previous = QDir::currentPath();
    // The current folder must be set before the Harness is built, because that is when the icon is
    // loaded.
    QVERIFY(QDir::setCurrent(TESSARY_SOURCE_DIR));  // the folder that holds Resources/
    Harness h;
    // Put back before the checks below, since a failed check returns from the test and would leave
    // later tests in the wrong folder.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(h.state().img.size(), QSize(20, 20));
    QVERIFY(!h.ui.browse_button->icon().isNull());
}

// Runs from a folder without Resources/. The window must still come up, with the button's text in
// place and one line on stderr that names the file.
void MainWindowTest::missingIconLeavesButtonWithoutIcon() {
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    // Capturing starts before the window is built, as the message is written during construction.
    StderrCapture errors;
    {
        Harness h;
        QVERIFY(h.state().img.isNull());
        QVERIFY(h.ui.browse_button->icon().isNull());
        QCOMPARE(h.ui.browse_button->text(), " Browse Tessary Files");
    }
    QVERIFY(QDir::setCurrent(previous));
    const QString text = errors.text();
    // Exactly one line break means one message: the missing icon is reported once and nothing else
    // is.
    QVERIFY2(text.contains("Resources/file_explorer.png") && text.count('\n') == 1,
             qPrintable(text));
}

// The file mixes commas, CRLF and LF, but has nothing to clean up, so opening it must ask nothing
// and leave its bytes alone.
void MainWindowTest::openWithoutCleanupAndSave() {
    const QByteArray bytes = "pear,apple\r\nplum\napple\n";
    const QString path = write_file(dir_, "plain.csv", bytes);
    Harness h;
    h.open(path);
    QCOMPARE(h.cleanup_questions, QStringList());
    QCOMPARE(read_file(path), bytes);
    QCOMPARE(h.rows(), QStringList({"apple|5|2", "pear|4|1", "plum|4|1"}));
    // The arrow shows that the table is sorted by Word, ascending, right after an open.
    QCOMPARE(h.headings(), QStringList({"Word ▲", "Length", "Count"}));
    QCOMPARE(h.ui.browse_path->text(), path);
    QCOMPARE(h.state().tessary_path, path.toStdString());
    QCOMPARE(h.ui.unique_word_count_label->text(), "Unique Words Count: 3");
    QCOMPARE(h.ui.word_count_label->text(), "Total Words Count: 4");
    for (QWidget* control : thirteen_controls(h.ui))
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));

    // A save that works shows nothing and leaves the screen as it was.
    h.ui.save_changes_button->click();
    // A save writes one word per record, each ended by CRLF, in file order and with repeats.
    // Neither the sorted order on screen nor the original line layout is used.
    QCOMPARE(read_file(path), "pear\r\napple\r\nplum\r\napple\r\n");
    QCOMPARE(h.permission_errors, QStringList());
    QCOMPARE(h.rows(), QStringList({"apple|5|2", "pear|4|1", "plum|4|1"}));
    QVERIFY(!h.state().unsaved_changes);
}

// The blank field between the commas is dropped, and the line break inside the quoted field is
// taken out, which joins its parts to "multiline". The CR and LF pair counts as one removal in the
// question.
void MainWindowTest::openWithCleanup_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("file_after");
    const QByteArray before = "apple,,pear\r\n\"multi\r\nline\"\r\n";
    QTest::newRow("yes rewrites the file") << true << QByteArray("apple\r\npear\r\nmultiline\r\n");
    QTest::newRow("no leaves it") << false << before;
}

void MainWindowTest::openWithCleanup() {
    QFETCH(bool, answer);
    QFETCH(QByteArray, file_after);
    // These are the same bytes as `before` in the data function, so the "no" row passes only if
    // the file was not written.
    const QString path = write_file(dir_, "dirty.csv", "apple,,pear\r\n\"multi\r\nline\"\r\n");
    Harness h;
    h.cleanup_answer = answer;
    h.open(path);
    QCOMPARE(h.cleanup_questions,
             QStringList({"1 blank entries removed.\n1 tabs and line feeds removed.\n"
                          "Would you like to save these changes?"}));
    QCOMPARE(read_file(path), file_after);
    // The list is cleaned whatever the answer was; the answer decides only whether the file is
    // rewritten.
    QCOMPARE(h.rows(), QStringList({"apple|5|1", "multiline|9|1", "pear|4|1"}));
    // Answering No does not mark the list as unsaved, even though it now differs from the file.
    QVERIFY(!h.state().unsaved_changes);
}

// Moves the options, the filter, the search and the sort away from their defaults, then opens
// another file and expects all of them reset, both in the state and on the controls.
void MainWindowTest::secondOpenRestoresDefaults() {
    const QString first = write_file(dir_, "first.csv", "b,a,a\n");
    const QString second = write_file(dir_, "second.txt", "y,x\n");
    Harness h;
    h.win->show();
    h.open(first);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             h.ui.match_case_button, h.ui.match_word_button, h.ui.ignore_case_button,
             h.ui.remove_duplicates_button, h.ui.remove_non_alpha_button, h.ui.alpha_filter_button})
        button->click();
    QTest::keyClicks(h.ui.search_box, "x");
    // The first click sorts by Count ascending and the second turns it to descending, so both the
    // column and the direction have something to reset.
    h.click_heading(WordTableModel::CountColumn);
    h.click_heading(WordTableModel::CountColumn);
    QCOMPARE(h.headings(), QStringList({"Word", "Length", "Count ▼"}));

    h.open(second);
    const WindowState state = h.state();
    QCOMPARE(QList<int>({state.match_case_var, state.match_word_var, state.ignore_case_var,
                         state.remove_duplicates_var, state.remove_non_alpha_var}),
             QList<int>({0, 0, 0, 0, 0}));
    QCOMPARE(state.filter, "all");
    const Controls& app = h.ui;
    QVERIFY(app.all_filter_button->isChecked() && !app.alpha_filter_button->isChecked());
    for (QCheckBox* box : {app.match_case_button, app.match_word_button, app.ignore_case_button,
                           app.remove_duplicates_button, app.remove_non_alpha_button})
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
    QCOMPARE(app.search_box->text(), QString());
    QCOMPARE(h.headings(), QStringList({"Word ▲", "Length", "Count"}));
    // "y" would be missing here if the old search for "x" were still applied.
    QCOMPARE(h.rows(), QStringList({"x|1|1", "y|1|1"}));
}

// The rows combine the two options with searches in the list apple, Grape, pear, "a b" and a
// single space.
void MainWindowTest::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("match_case");
    QTest::addColumn<bool>("match_word");
    QTest::addColumn<QStringList>("expected");
    // "AP" is found at the start of "apple" and inside "Grape". "pear" has both letters, but not
    // in this order.
    QTest::newRow("part, any case") << "AP" << false << false << QStringList({"apple", "Grape"});
    // With whole-word matching the search must equal the word, so a part of it finds nothing.
    QTest::newRow("word, any case: none equal") << "AP" << false << true << QStringList();
    QTest::newRow("part, case: none contain") << "AP" << true << false << QStringList();
    QTest::newRow("part, case") << "Gr" << true << false << QStringList({"Grape"});
    QTest::newRow("word, any case") << "APPLE" << false << true << QStringList({"apple"});
    QTest::newRow("word, case: differs") << "Apple" << true << true << QStringList();
    // A space is a search text like any other and is not trimmed away: it finds the word made of
    // one space and the one inside "a b".
    QTest::newRow("space, part") << " " << false << false << QStringList({" ", "a b"});
    QTest::newRow("space, word") << " " << false << true << QStringList({" "});
}

void MainWindowTest::search() {
    QFETCH(QString, text);
    QFETCH(bool, match_case);
    QFETCH(bool, match_word);
    QFETCH(QStringList, expected);
    Harness h;
    h.open(write_file(dir_, "search.csv", "apple,Grape,pear,a b, \n"));
    // The options are set before typing, so that the text is matched under them from its first
    // letter.
    if (match_case) h.ui.match_case_button->click();
    if (match_word) h.ui.match_word_button->click();
    QCOMPARE(h.state().match_case_var, match_case ? 1 : 0);
    QCOMPARE(h.state().match_word_var, match_word ? 1 : 0);
    QTest::keyClicks(h.ui.search_box, text);
    QCOMPARE(h.words(), expected);
}

// The totals column holds the unique count and then the total count. "apple" occurs twice, which
// is why "all" shows six words but counts seven.
void MainWindowTest::categoryFilter_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("totals");
    // The two spellings look alike but differ: one ends in a plain "e" followed by a combining
    // accent, the other in a single accented letter. The combining mark is not a letter, so the
    // first counts as non-alphabetic and the second as alphabetic.
    const QString combining = QString::fromUtf8("cafe\xcc\x81");
    const QString cafe = QString::fromUtf8("caf\xc3\xa9");
    QTest::newRow("all") << "all_filter_button"
                         << "" << QStringList({"", "apple", combining, cafe, "e-mail", "x1"})
                         << "6 7";
    QTest::newRow("alpha") << "alpha_filter_button"
                           << "" << QStringList({"apple", cafe}) << "2 3";
    // The empty word comes from the field that held only a tab. Cleaning takes the tab out but
    // keeps the entry, and an empty word counts as non-alphabetic.
    QTest::newRow("non alpha") << "non_alpha_filter_button"
                               << "" << QStringList({"", combining, "e-mail", "x1"}) << "4 4";
    QTest::newRow("emptied by search") << "alpha_filter_button"
                                       << "x1" << QStringList() << "0 0";
}

void MainWindowTest::categoryFilter() {
    QFETCH(QString, button);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    QFETCH(QString, totals);
    Harness h;
    h.open(
        write_file(dir_, "category.csv", "caf\xc3\xa9,apple,e-mail,x1,\t,cafe\xcc\x81\napple\n"));
    QTest::keyClicks(h.ui.search_box, search);
    // The row names the button by its object name. The search has been typed already, so the
    // filter has to work together with it and the totals must count what passes both.
    h.win->findChild<QRadioButton*>(button)->click();
    QCOMPARE(h.words(), expected);
    const QStringList numbers = totals.split(' ');
    QCOMPARE(h.ui.unique_word_count_label->text(), "Unique Words Count: " + numbers[0]);
    QCOMPARE(h.ui.word_count_label->text(), "Total Words Count: " + numbers[1]);
}

// For each option, `shown` is the table and `saved` the file. The table is sorted without regard
// to case, while the file keeps the stored order.
void MainWindowTest::alterationAndSave_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("none") << "" << QStringList({"123", "apple", "e-mail", "Pear", "pear"})
                          << QByteArray("Pear\r\napple\r\npear\r\ne-mail\r\n123\r\napple\r\n");
    // "Pear" is lowered and merges with "pear", so the table has one row fewer, while the file
    // still gets both entries.
    QTest::newRow("ignore case") << "ignore_case_button"
                                 << QStringList({"123", "apple", "e-mail", "pear"})
                                 << QByteArray(
                                        "pear\r\napple\r\npear\r\ne-mail\r\n123\r\napple\r\n");
    // "e-mail" loses its hyphen. "123" has no letters left and is dropped from both the table and
    // the file.
    QTest::newRow("remove non alpha")
        << "remove_non_alpha_button" << QStringList({"apple", "email", "Pear", "pear"})
        << QByteArray("Pear\r\napple\r\npear\r\nemail\r\napple\r\n");
    // The table looks the same because it shows a repeated word on one row anyway. In the file,
    // the second "apple" is gone, and "Pear" and "pear" both stay because they differ in case.
    QTest::newRow("remove duplicates")
        << "remove_duplicates_button" << QStringList({"123", "apple", "e-mail", "Pear", "pear"})
        << QByteArray("Pear\r\napple\r\npear\r\ne-mail\r\n123\r\n");
}

void MainWindowTest::alterationAndSave() {
    QFETCH(QString, button);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, saved);
    const QString path = write_file(dir_, "alter.csv", "Pear,apple,pear,e-mail,123,apple\n");
    Harness h;
    h.open(path);
    auto* option = h.win->findChild<QCheckBox*>(button);
    if (option) option->click();
    QCOMPARE(h.words(), shown);
    QVERIFY(!h.state().unsaved_changes);  // options never mark the list as unsaved

    h.ui.save_changes_button->click();
    QCOMPARE(read_file(path), saved);

    // The stored list was not replaced by what was written.
    if (option) option->click();
    QCOMPARE(h.words(), QStringList({"123", "apple", "e-mail", "Pear", "pear"}));
}

// Search, filter and sort only shape the view. "fig" and "x1" are hidden and the order is changed,
// yet the save must write all five entries as they were read.
void MainWindowTest::saveWritesWorkingListNotView() {
    const QString path = write_file(dir_, "view.csv", "pear,fig,Pear,fig,x1\n");
    Harness h;
    h.win->show();
    h.open(path);
    QTest::keyClicks(h.ui.search_box, "pear");
    h.ui.alpha_filter_button->click();
    h.click_heading(WordTableModel::CountColumn);
    // Both words occur once, so the sort by Count is a tie and the one that comes first in the
    // file is shown first.
    QCOMPARE(h.words(), QStringList({"pear", "Pear"}));
    h.ui.save_changes_button->click();
    QCOMPARE(read_file(path), "pear\r\nfig\r\nPear\r\nfig\r\nx1\r\n");
}

// A click on another heading sorts by it ascending, and a click on the current one reverses it. An
// open leaves Word ascending, so the first click on Word already gives descending. The counts are
// bb 1, a 2, ccc 3 and dd 1.
void MainWindowTest::headingClicks_data() {
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("words");
    const int word = WordTableModel::WordColumn;
    const int length = WordTableModel::LengthColumn;
    const int count = WordTableModel::CountColumn;
    QTest::newRow("after open") << QList<int>() << QStringList({"Word ▲", "Length", "Count"})
                                << QStringList({"a", "bb", "ccc", "dd"});
    QTest::newRow("word again") << QList<int>({word}) << QStringList({"Word ▼", "Length", "Count"})
                                << QStringList({"dd", "ccc", "bb", "a"});
    // Ties in count keep first-occurrence order, not the order on screen.
    QTest::newRow("then count") << QList<int>({word, count})
                                << QStringList({"Word", "Length", "Count ▲"})
                                << QStringList({"bb", "dd", "a", "ccc"});
    // Descending order does not reverse ties: "bb" still comes before "dd", as in the file.
    QTest::newRow("count twice") << QList<int>({word, count, count})
                                 << QStringList({"Word", "Length", "Count ▼"})
                                 << QStringList({"ccc", "a", "bb", "dd"});
    // Three clicks on a new heading give ascending, descending and ascending again. "bb" and "dd"
    // have equal length and keep their file order.
    QTest::newRow("length thrice")
        << QList<int>({length, length, length}) << QStringList({"Word", "Length ▲", "Count"})
        << QStringList({"a", "bb", "dd", "ccc"});
}

void MainWindowTest::headingClicks() {
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, words);
    Harness h;
    h.win->show();
    h.open(write_file(dir_, "sort.csv", "bb,a,a,ccc,ccc,ccc,dd\n"));
    for (int column : clicks) h.click_heading(column);
    QCOMPARE(h.headings(), headings);
    QCOMPARE(h.words(), words);
}

// Both words are digits, so Remove Non Alpha leaves none. Typing in the search box must then leave
// the word counter as it was.
void MainWindowTest::searchTypingWithNoWordsLeftDoesNotRefresh() {
    Harness h;
    h.open(write_file(dir_, "digits.csv", "123,45\n"));
    h.ui.remove_non_alpha_button->click();
    QCOMPARE(h.ui.word_count_label->text(), "Total Words Count: 0");
    const auto before = h.state().word_counter;
    QTest::keyClicks(h.ui.search_box, "1");
    QCOMPARE(h.state().word_counter, before);
}

// The `reported` column tells whether the failure writes to stderr. Only the format error does;
// the other three end quietly.
void MainWindowTest::failedOpenKeepsState_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reported");
    // An empty name leads to an empty path, which is what the open gets when the dialog is
    // cancelled.
    QTest::newRow("dialog cancelled") << "" << QByteArray() << false;
    QTest::newRow("missing") << "missing.csv" << QByteArray() << false;
    // The bytes FF and FE occur nowhere in valid UTF-8, so decoding fails after a field that is
    // fine.
    QTest::newRow("undecodable") << "bad.csv" << QByteArray("ok,\xff\xfe\n") << false;
    // The length is given because the text contains a NUL, at which the constructor would
    // otherwise stop. It counts "ok,a", the NUL, "b" and the line break: 4 + 1 + 1 + 1 = 7.
    QTest::newRow("format error") << "nul.csv" << QByteArray("ok,a\0b\n", 7) << true;
}

// The good file is first given a sort and an option that are not the defaults, so a failed open
// that reset the window before reading would be noticed.
void MainWindowTest::failedOpenKeepsState() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reported);
    const QString good = write_file(dir_, "good.csv", "pear,apple\n");
    QString failing;
    // Without bytes only the path is formed and no file is made, which gives the "missing" row its
    // case.
    if (!name.isEmpty())
        failing = bytes.isEmpty() ? dir_.filePath(name) : write_file(dir_, name, bytes);

    Harness h;
    h.win->show();
    h.open(good);
    h.ui.ignore_case_button->click();
    h.click_heading(WordTableModel::CountColumn);
    const QStringList rows = h.rows();
    const QStringList headings = h.headings();

    // Started after the good file is open, so that only the failing open can add text.
    StderrCapture errors;
    h.open(failing);
    const QString text = errors.text();
    QCOMPARE(!text.isEmpty(), reported);
    QCOMPARE(h.state().tessary_path, good.toStdString());
    QCOMPARE(h.ui.browse_path->text(), good);
    QCOMPARE(h.rows(), rows);
    QCOMPARE(h.headings(), headings);
    QCOMPARE(h.state().ignore_case_var, 1);
    QCOMPARE(h.cleanup_questions, QStringList());
    // A busy cursor set for the read must be taken off again when the read fails.
    QVERIFY(!QApplication::overrideCursor());

    // A save afterwards still goes to the file that is open.
    h.ui.save_changes_button->click();
    QCOMPARE(read_file(good), "pear\r\napple\r\n");
    // The failed open must not have changed the file, nor created the one that was missing.
    if (!failing.isEmpty()) QCOMPARE(read_file(failing), bytes.isEmpty() ? "<missing>" : bytes);
}

// Run as another user because root can write to a file whatever its permissions say, and the save
// would then succeed.
void MainWindowTest::refusedSaveShowsPermissionError() {
    TESSARY_RUN_AS_NOBODY("refusedSaveShowsPermissionError");
    // A folder created here belongs to the user this test runs as, which dir_ need not.
    QTemporaryDir own;
    const QString path = write_file(own, "locked.csv", "Pear,apple\n");
    Harness h;
    h.open(path);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    QVERIFY(h.state().unsaved_changes);
    // Write permission is taken away only after the open and the insert, so the save is the first
    // step that can be refused.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    h.ui.save_changes_button->click();
    QCOMPARE(h.permission_errors, QStringList({path}));
    // The flag stays set after the refusal, so the edit still counts as unsaved.
    QVERIFY(h.state().unsaved_changes);
    // The old content is whole: the refused save neither emptied the file nor wrote part of the
    // list.
    QCOMPARE(read_file(path), "Pear,apple\n");
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
