// similar_words_window_bench: times the "Similar Words" window's Find on a word list, offscreen:
// One Slip Apart computed once, then each keystroke typed into Find and taken back, with the
// findings' view drawn after it.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ui/main_window/tessary_analyzer.h"
#include "ui/tools/similar_words/similar_findings_model.h"
#include "ui/tools/similar_words/similar_words_window.h"
#include "ui/tools/tool_kinds.h"

namespace {

using namespace tessary;

// Times step on the calling thread and turns nanoseconds into milliseconds. Work that step merely
// starts elsewhere counts only if step itself waits for it.
double milliseconds(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The copy is sorted, so the caller keeps its order of rounds. At least one time is needed,
// because front() of an empty vector is undefined. With an even count the median is the upper of
// the middle two: for 10 times, index 5, the sixth smallest.
void report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("#time %s min %.1f median %.1f max %.1f ms\n", name, times.front(),
                times[times.size() / 2], times.back());
}

// sendEvent delivers at once, so the widget's direct handling of the key is over when this returns
// and falls inside the measured time.
void type_key(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Runs the event loop until the window shows its findings.
void wait_until_found(const SimilarWordsWindow& window) {
    const auto* summary = window.findChild<QLabel*>("similar_summary");
    QApplication::processEvents();
    // The wait hangs on the wording: a summary that no longer begins with "Updating" during the
    // search would end it too early.
    while (summary->text().startsWith(QStringLiteral("Updating")))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

int run(const QString& path, int rounds) {
    QWidget win;
    TessaryAnalyzer app(&win);
    // Answers at once, so the unattended run is not held up by a question.
    app.ask_cleanup = [](const std::string&) { return false; };
    win.show();
    app.open_dropped_file(path);
    const std::shared_ptr<const WordTable> shown = static_cast<const ToolHost&>(app).shown_table();
    if (!shown || shown->row_count() == 0) {
        std::fprintf(stderr, "similar_words_window_bench: nothing to show in %s\n",
                     qPrintable(path));
        return 1;
    }
    // The tool is picked by its position in the list, so reordering the kinds would open another
    // window here.
    win.findChild<QPushButton*>(inspect_tool_kinds()[0].button_name)->click();
    auto* window = win.findChild<SimilarWordsWindow*>();
    window->findChild<QRadioButton*>("similar_slips_button")->click();
    wait_until_found(*window);
    auto* view = window->findChild<QTableView*>("similar_findings");
    // A text that many findings hold, one letter at a time, then each letter taken back.
    const QString text = QStringLiteral("er");
    std::vector<double> typed;
    std::vector<double> erased;
    for (int i = 0; i < rounds; ++i) {
        for (const QChar letter : text) {
            typed.push_back(milliseconds([&] {
                // Each letter goes out under Key_A; the event's text is what carries the real
                // letter.
                type_key(window->find_box(), Qt::Key_A, QString(letter));
                (void)view->grab();
            }));
        }
        // As many Backspaces as letters typed, so each round starts from the same Find text.
        for (qsizetype k = 0; k < text.size(); ++k) {
            erased.push_back(milliseconds([&] {
                type_key(window->find_box(), Qt::Key_Backspace, QString());
                (void)view->grab();
            }));
        }
    }
    report("find-keystroke", typed);
    report("find-backspace", erased);
    std::printf("#stat findings %zu\n", window->findings_model()->findings()->size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: similar_words_window_bench FILE [ROUNDS]\n");
        return 2;
    }
    // Text that is no number gives 0 from atoi and is raised to 1, so report gets at least one
    // time.
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    return run(QString::fromLocal8Bit(argv[1]), rounds);
}
