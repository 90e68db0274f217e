// statistics_window_bench: times the "Statistics" window on a word list, offscreen (the table
// unsorted, or sorted by Word with a third argument "word"): opening it
// with both charts drawn, its update after an edit, and the main window's keystroke and
// heading click with the window closed and open.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ui/main_window/tessary_analyzer.h"
#include "ui/tools/statistics/statistics_charts.h"
#include "ui/tools/statistics/statistics_window.h"
#include "ui/tools/tool_kinds.h"

namespace {

using namespace tessary;

double milliseconds(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs the event loop until the window's figures are shown.
void wait_until_shown(const StatisticsWindow& window) {
    QApplication::processEvents();
    while (!window.status_label()->isHidden())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Both charts drawn as the screen would draw them.
void draw_charts(StatisticsWindow& window) {
    (void)window.length_chart()->grab();
    (void)window.rank_chart()->grab();
}

void report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("#time %s min %.1f median %.1f max %.1f ms\n", name, times.front(),
                times[times.size() / 2], times.back());
}

void type_key(QWidget* target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// A keystroke in the search box and its removal; a heading click and the click back. An open
// window's figures are let finish, untimed, after each.
void time_main_window(TessaryAnalyzer& app, QLineEdit* search_box, const StatisticsWindow* window,
                      int rounds) {
    const auto settle = [window] {
        if (window != nullptr) wait_until_shown(*window);
    };
    const char* state = window != nullptr ? "open" : "closed";
    std::vector<double> keystrokes;
    std::vector<double> clicks;
    for (int i = 0; i < rounds; ++i) {
        keystrokes.push_back(milliseconds([&] { type_key(search_box, Qt::Key_A, "a"); }));
        settle();
        type_key(search_box, Qt::Key_Backspace, QString());
        settle();
        clicks.push_back(milliseconds([&] { app.sort_tree_view(SortColumn::Count); }));
        settle();
        app.sort_tree_view(SortColumn::Word);
        settle();
    }
    report((std::string("keystroke-") + state).c_str(), keystrokes);
    report((std::string("heading-click-") + state).c_str(), clicks);
}

int run(const QString& path, int rounds, bool sort_by_word) {
    QWidget win;
    TessaryAnalyzer app(&win);
    app.ask_cleanup = [](const std::string&) { return false; };
    win.show();
    app.open_dropped_file(path);
    const std::shared_ptr<const WordTable> shown = static_cast<const ToolHost&>(app).shown_table();
    if (!shown || shown->row_count() == 0) {
        std::fprintf(stderr, "statistics_window_bench: nothing to show in %s\n", qPrintable(path));
        return 1;
    }
    if (sort_by_word) app.sort_tree_view(SortColumn::Word);
    auto* search_box = win.findChild<QLineEdit*>("search_box");
    auto* tree = win.findChild<QTableView*>("tree");
    time_main_window(app, search_box, nullptr, rounds);

    StatisticsWindow* window = nullptr;
    std::vector<double> opens;
    for (int i = 0; i < rounds; ++i) {
        opens.push_back(milliseconds([&] {
            win.findChild<QPushButton*>(inspect_tool_kinds()[2].button_name)->click();
            window = win.findChild<StatisticsWindow*>();
            wait_until_shown(*window);
            draw_charts(*window);
        }));
        if (i + 1 < rounds) window->close();
    }
    report("open-window", opens);

    // Each edit removes the first row: the main window's own edit and refresh, then the
    // window's figures and charts.
    std::vector<double> edits;
    std::vector<double> updates;
    std::vector<double> draws;
    for (int i = 0; i < rounds; ++i) {
        tree->selectRow(0);
        QElapsedTimer timer;
        timer.start();
        app.remove_word();
        edits.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        wait_until_shown(*window);
        updates.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6 - edits.back());
        draws.push_back(milliseconds([&] { draw_charts(*window); }));
    }
    report("edit-main-window", edits);
    report("edit-statistics-shown", updates);
    report("edit-charts-drawn", draws);
    time_main_window(app, search_box, window, rounds);
    std::printf("#stat distinct %llu\n",
                static_cast<unsigned long long>(window->statistics().distinct));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: statistics_window_bench FILE [ROUNDS [word]]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const bool sort_by_word = argc > 3 && std::string(argv[3]) == "word";
    return run(QString::fromLocal8Bit(argv[1]), rounds, sort_by_word);
}
