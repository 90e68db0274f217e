// Files the window cannot read, chosen to open or changed on disk before a refresh: binary
// data, broken UTF-8, an over-long field, a directory, a FIFO and an unreadable file.
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>
#include <clocale>

#include "engine/file/csv_format.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

enum class Input { Bytes, Directory, Fifo, Unreadable };

QByteArray random_bytes_with_nuls() {
    QRandomGenerator random(42);  // the same bytes on every run
    QByteArray bytes(4096, '\0');
    for (qsizetype i = 0; i < bytes.size(); i += 3)
        bytes[i] = static_cast<char>(random.bounded(256));
    return bytes;
}

// Puts the bad input at `path`, in place of the file there; false when that fails.
bool make_input(const QString& path, Input input, const QByteArray& bytes) {
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    switch (input) {
        case Input::Directory:
            return QDir().mkdir(path);
        case Input::Fifo:
            return mkfifo(native.constData(), 0600) == 0;
        case Input::Bytes:
        case Input::Unreadable: {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
            file.close();
            return input == Input::Bytes || chmod(native.constData(), 0200) == 0;
        }
    }
    return false;
}

// A file name of its own for each test row.
QString row_file(const char* suffix) {
    return QString(QTest::currentTestFunction()) + "-" + QTest::currentDataTag() + suffix;
}

// Runs the current test row again as user nobody when it needs permissions to count.
#define RUN_UNREADABLE_AS_NOBODY(input) \
    if ((input) == Input::Unreadable)   \
    TESSARY_RUN_AS_NOBODY(QString(QTest::currentTestFunction()) + ":" + QTest::currentDataTag())

}  // namespace

class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void openKeepsThePreviousList_data() { bad_inputs(); }
    void openKeepsThePreviousList();
    void refreshKeepsTheListShown_data() { bad_inputs(); }
    void refreshKeepsTheListShown();

private:
    static void bad_inputs();
    QTemporaryDir dir_;
};

void BadInputTest::initTestCase() {
    // Every row reads as UTF-8, whatever locale the tests were started in.
    QVERIFY(std::setlocale(LC_ALL, "C"));  // NOLINT(concurrency-mt-unsafe): before any worker
    QVERIFY(dir_.isValid());
}

void BadInputTest::bad_inputs() {
    QTest::addColumn<Input>("input");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reported");  // on stderr; undecodable bytes end the command quietly
    const auto row = [](const char* name, Input input, const QByteArray& bytes, bool reported) {
        QTest::newRow(name) << input << bytes << reported;
    };
    row("binary", Input::Bytes, random_bytes_with_nuls(), false);
    row("overlong form", Input::Bytes, "ok,\xC0\xAF\n", false);
    row("surrogate", Input::Bytes, "ok,\xED\xA0\x80\n", false);
    row("truncated at end of file", Input::Bytes, "ok,\xE2\x82", false);
    row("lone continuation byte", Input::Bytes, "ok,\x80x\n", false);
    row("field too long", Input::Bytes, QByteArray(max_field_chars + 1, 'x'), true);
    row("directory", Input::Directory, {}, true);
    row("FIFO", Input::Fifo, {}, true);
    row("unreadable file", Input::Unreadable, "ok\n", true);
}

void BadInputTest::openKeepsThePreviousList() {
    QFETCH(Input, input);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reported);
    RUN_UNREADABLE_AS_NOBODY(input);
    const QString good = write_file(dir_, row_file("-good.csv"), "pear,apple\n");
    const QString bad = dir_.filePath(row_file("-bad.csv"));
    QVERIFY(make_input(bad, input, bytes));

    Harness h;
    h.win->show();
    h.open(good);
    h.ui.ignore_case_button->click();
    h.click_heading(WordTableModel::CountColumn);
    const QStringList rows = h.rows();
    const QStringList headings = h.headings();
    const auto stored = h.state().tessary;

    StderrCapture errors;
    alarm(30);  // a read that waits for a FIFO's writer fails the test instead of hanging it
    h.open(bad);
    alarm(0);
    const QString text = errors.text();
    QVERIFY2(text.isEmpty() != reported, qPrintable(text));
    if (reported) QVERIFY2(text.startsWith("Open: ") && text.contains(bad), qPrintable(text));
    QCOMPARE(h.state().tessary_path, good.toStdString());
    QCOMPARE(h.ui.browse_path->text(), good);
    QVERIFY(h.state().tessary == stored);
    QCOMPARE(h.rows(), rows);
    QCOMPARE(h.headings(), headings);
    QCOMPARE(h.state().ignore_case_var, 1);
    QCOMPARE(h.cleanup_questions, QStringList());
    QVERIFY(!QApplication::overrideCursor());

    // The window goes on working with the file that is open.
    h.word_answer = "Fig";
    h.ui.insert_button->click();
    h.ui.save_changes_button->click();
    QCOMPARE(read_file(good), "pear\r\napple\r\nfig\r\n");
    if (input == Input::Bytes) QCOMPARE(read_file(bad), bytes);
}

// The file turns bad between open and refresh; unsaved edits are dropped by answering No.
void BadInputTest::refreshKeepsTheListShown() {
    QFETCH(Input, input);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reported);
    RUN_UNREADABLE_AS_NOBODY(input);
    const QString name = row_file(".csv");
    const QString path = write_file(dir_, name, "pear,apple\n");
    Harness h;
    h.win->show();
    h.open(path);
    h.click_heading(WordTableModel::CountColumn);
    h.word_answer = "fig";
    h.ui.insert_button->click();
    const QStringList rows = h.rows();
    const auto stored = h.state().tessary;
    QVERIFY(make_input(path, input, bytes));

    h.unsaved_answer = UnsavedAnswer::No;
    StderrCapture errors;
    alarm(30);
    h.ui.refresh_button->click();
    alarm(0);
    const QString text = errors.text();
    QVERIFY2(text.isEmpty() != reported, qPrintable(text));
    if (reported) QVERIFY2(text.startsWith("Refresh: ") && text.contains(path), qPrintable(text));
    QVERIFY(!h.state().unsaved_changes);  // No was answered before the read
    QVERIFY(h.state().tessary == stored);
    QCOMPARE(h.rows(), rows);
    QCOMPARE(h.cleanup_questions, QStringList());
    if (input == Input::Bytes) QCOMPARE(read_file(path), bytes);

    // Once the file is readable again, a refresh shows it.
    QFile::remove(path);
    QDir().rmdir(path);
    write_file(dir_, name, "plum,plum\n");
    h.ui.refresh_button->click();
    QCOMPARE(h.rows(), QStringList({"plum|4|2"}));
}

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
