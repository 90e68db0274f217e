// Long work off the GUI thread: the progress dialog, Cancel during a read on open and on refresh,
// the clean-up question put from the worker, failures that come back to the command, and a
// close request put off until the work has ended.
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "ui/shared/long_work.h"
#include "ui_test_support.h"

using namespace tessary;
using namespace tessary::test;

namespace {

const QString cleanup_question =
    "1 blank entries removed.\n0 tabs and line feeds removed.\nWould you like to save these "
    "changes?";

QProgressDialog* progress_dialog(QWidget* window) {
    return window->findChild<QProgressDialog*>("long_work_progress");
}

// Presses the "Cancel" of the progress dialog over `window`; false when there is none.
bool press_cancel(QWidget* window) {
    QProgressDialog* dialog = progress_dialog(window);
    if (!dialog) return false;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "Cancel") {
            button->click();
            return true;
        }
    }
    return false;
}

// How many of this process's descriptors refer to `path`.
int descriptors_open_to(const QString& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(path.toStdString(), error);
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target == wanted) ++count;
    }
    return count;
}

// Waits on the worker until `release` is set, as long work would take its time.
void wait_for(const std::atomic<bool>& release) {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

class LongWorkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void cancelledReadKeepsThePreviousState_data();
    void cancelledReadKeepsThePreviousState();
    void cleanupQuestionFromTheWorker_data();
    void cleanupQuestionFromTheWorker();
    void failingQuestionEndsTheCommand();
    void dialogShowsWhileWorkLasts_data();
    void dialogShowsWhileWorkLasts();
    void workerFailureIsRethrown();
    void closeRequestWaitsForTheWork();

private:
    QTemporaryDir dir_;
};

void LongWorkTest::cancelledReadKeepsThePreviousState_data() {
    QTest::addColumn<bool>("refresh");
    QTest::newRow("open") << false;
    QTest::newRow("refresh") << true;
}

// The read is cancelled while its clean-up question is up (the worker waits there, so the
// cancel surely comes during the read). The answer Yes must not count: nothing is written.
void LongWorkTest::cancelledReadKeepsThePreviousState() {
    QFETCH(bool, refresh);
    const QString first = write_file(dir_, "first.csv", "pear,Apple,pear\n");
    const QString second = write_file(dir_, "second.csv", "fig,,plum\n");
    Harness h;
    h.win->show();
    h.open(first);
    h.ui.ignore_case_button->click();
    h.click_heading(WordTableModel::CountColumn);
    QTest::keyClicks(h.ui.search_box, "p");
    const QStringList rows = h.rows();
    const QStringList headings = h.headings();
    const auto stored = h.state().tessary;
    QCOMPARE(rows, QStringList({"apple|5|1", "pear|4|2"}));

    bool cancel_pressed = false;
    h.app->ask_cleanup = [&](const std::string&) {
        cancel_pressed = press_cancel(h.win.get());
        return true;
    };
    const QString read = refresh ? first : second;
    if (refresh) write_file(dir_, "first.csv", "fig,,plum\n");
    StderrCapture errors;
    if (refresh)
        h.ui.refresh_button->click();
    else
        h.open(second);

    QVERIFY(cancel_pressed);
    QCOMPARE(errors.text(), QString());
    QCOMPARE(h.state().tessary, stored);
    QCOMPARE(h.state().tessary_path, first.toStdString());
    QCOMPARE(h.ui.browse_path->text(), first);
    QCOMPARE(h.rows(), rows);
    QCOMPARE(h.headings(), headings);
    QCOMPARE(h.state().ignore_case_var, 1);
    QVERIFY(h.ui.ignore_case_button->isChecked());
    QCOMPARE(h.ui.search_box->text(), "p");
    QCOMPARE(read_file(read), QByteArray("fig,,plum\n"));
    QCOMPARE(descriptors_open_to(read), 0);
    QVERIFY(!progress_dialog(h.win.get()));
    QVERIFY(!QApplication::overrideCursor());
}

void LongWorkTest::cleanupQuestionFromTheWorker_data() {
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QByteArray>("file_after");
    QTest::newRow("open, yes") << false << true << QByteArray("fig\r\nplum\r\n");
    QTest::newRow("open, no") << false << false << QByteArray("fig,,plum\n");
    QTest::newRow("refresh, yes") << true << true << QByteArray("fig\r\nplum\r\n");
    QTest::newRow("refresh, no") << true << false << QByteArray("fig,,plum\n");
}

// The question is put on the GUI thread while the read, on its worker, still holds the file.
void LongWorkTest::cleanupQuestionFromTheWorker() {
    QFETCH(bool, refresh);
    QFETCH(bool, answer);
    QFETCH(QByteArray, file_after);
    const QString path = write_file(dir_, "question.csv", refresh ? "kiwi\n" : "fig,,plum\n");
    Harness h;
    if (refresh) {
        h.open(path);
        write_file(dir_, "question.csv", "fig,,plum\n");
    }
    QStringList questions;
    bool on_gui_thread = false;
    int open_while_asked = 0;
    h.app->ask_cleanup = [&](const std::string& message) {
        questions << QString::fromStdString(message);
        on_gui_thread = QThread::currentThread() == qApp->thread();
        open_while_asked = descriptors_open_to(path);
        return answer;
    };
    if (refresh)
        h.ui.refresh_button->click();
    else
        h.open(path);

    QCOMPARE(questions, QStringList({cleanup_question}));
    QVERIFY(on_gui_thread);
    QCOMPARE(open_while_asked, 1);
    QCOMPARE(descriptors_open_to(path), 0);
    QCOMPARE(h.rows(), QStringList({"fig|3|1", "plum|4|1"}));
    QCOMPARE(read_file(path), file_after);
}

// An exception thrown by the question on the GUI thread goes back through the worker and ends
// the command as any failure does: one line on standard error, the previous state kept.
void LongWorkTest::failingQuestionEndsTheCommand() {
    const QString first = write_file(dir_, "kept.csv", "kiwi\n");
    const QString second = write_file(dir_, "throws.csv", "fig,,plum\n");
    Harness h;
    h.open(first);
    h.app->ask_cleanup = [](const std::string&) -> bool { throw std::runtime_error("no screen"); };
    StderrCapture errors;
    h.open(second);
    QCOMPARE(errors.text(), "Open: no screen\n");
    QCOMPARE(h.state().tessary_path, first.toStdString());
    QCOMPARE(h.words(), QStringList({"kiwi"}));
    QCOMPARE(read_file(second), QByteArray("fig,,plum\n"));
}

void LongWorkTest::dialogShowsWhileWorkLasts_data() {
    QTest::addColumn<int>("kind");  // 0 reading, 1 saving, 2 updating
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("cancellable");
    QTest::addColumn<int>("bar_maximum");  // 0: a busy bar
    QTest::newRow("reading") << 0 << "Reading wörds.csv…" << true << 1000;
    QTest::newRow("saving") << 1 << "Saving wörds.csv…" << false << 1000;
    QTest::newRow("updating") << 2 << "Updating the table…" << false << 0;
}

// Work that lasts shows the window-modal dialog with its label and bar; the work goes on until
// it ends by itself or, for a read, until "Cancel" (or Escape) is pressed. The dialog stays up
// until the work has ended.
void LongWorkTest::dialogShowsWhileWorkLasts() {
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(bool, cancellable);
    QFETCH(int, bar_maximum);
    const std::string path = QFile::encodeName(dir_.filePath("wörds.csv")).toStdString();
    const WorkLabel work_label = kind == 0   ? WorkLabel::reading(path)
                                 : kind == 1 ? WorkLabel::saving(path)
                                             : WorkLabel::updating();
    QWidget window;
    window.show();
    std::atomic<bool> release{false};
    QString shown_label;
    bool window_modal = false;
    int maximum = -1;
    int value = -1;
    bool cancel_found = false;
    bool up_after_escape = false;
    when_shown(
        [&]() -> QWidget* {
            QProgressDialog* dialog = progress_dialog(&window);
            return dialog && dialog->isVisible() ? dialog : nullptr;
        },
        [&](QWidget* dialog) {
            QTimer::singleShot(150, dialog, [&, dialog] {  // a few polls of the counters
                shown_label = dialog->findChild<QLabel*>()->text();
                window_modal = dialog->windowModality() == Qt::WindowModal;
                maximum = dialog->findChild<QProgressBar*>()->maximum();
                value = dialog->findChild<QProgressBar*>()->value();
                QTest::keyClick(dialog, Qt::Key_Escape);
                up_after_escape = dialog->isVisible();
                cancel_found = press_cancel(&window);
                if (!cancellable) release = true;
            });
        });
    bool cancelled = false;
    run_long_work(&window, work_label, [&](const WorkHooks& hooks) {
        if (kind != 2) {
            hooks.total->store(200);
            hooks.done->store(50);
        }
        while (!release.load() && !hooks.cancel->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        cancelled = hooks.cancel->load();
    });
    QCOMPARE(shown_label, label);
    QVERIFY(window_modal);
    QCOMPARE(maximum, bar_maximum);
    if (bar_maximum > 0) QCOMPARE(value, 250);
    QVERIFY(up_after_escape);
    QCOMPARE(cancel_found, cancellable);
    QCOMPARE(cancelled, cancellable);
    QVERIFY(!progress_dialog(&window));
}

void LongWorkTest::workerFailureIsRethrown() {
    QWidget window;
    for (const int delay_ms : {0, 50}) {  // ends at once, or after the GUI thread started waiting
        try {
            run_long_work(&window, WorkLabel::updating(), [&](const WorkHooks&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                throw std::runtime_error("from the worker");
            });
            QFAIL("nothing was thrown");
        } catch (const std::runtime_error& error) {
            QCOMPARE(QString(error.what()), "from the worker");
        }
    }
}

// A close request that comes while the work runs is answered once the work has ended.
void LongWorkTest::closeRequestWaitsForTheWork() {
    QWidget window;
    window.show();
    std::atomic<bool> release{false};
    bool visible_after_close = false;
    QTimer::singleShot(30, &window, [&] {
        window.close();
        visible_after_close = window.isVisible();
        release = true;
    });
    run_long_work(&window, WorkLabel::updating(), [&](const WorkHooks&) { wait_for(release); });
    QVERIFY(visible_after_close);
    QVERIFY(window.isVisible());
    QTRY_VERIFY(!window.isVisible());
}

QTEST_MAIN(LongWorkTest)
#include "long_work_test.moc"
