// Helpers shared by the QtTest suites: a window whose questions are answered by the test, its
// controls found by name and its state read through one friend, files in a temporary folder,
// the table as text lines, captured stderr, an unprivileged rerun.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ui/main_window/tessary_analyzer.h"
#include "ui/shared/word_table_model.h"
#include "ui/tools/tool_kinds.h"

namespace tessary::test {

// The main window's controls, found by their object names as a person finds them by sight.
struct Controls {
    explicit Controls(const QWidget& win)
        : browse_button(find<QPushButton>(win, "browse_button")),
          browse_path(find<QLineEdit>(win, "browse_path")),
          search_box(find<QLineEdit>(win, "search_box")),
          match_case_button(find<QCheckBox>(win, "match_case_button")),
          match_word_button(find<QCheckBox>(win, "match_word_button")),
          tree(find<QTableView>(win, "tree")),
          model(qobject_cast<WordTableModel*>(tree->model())),
          insert_button(find<QPushButton>(win, "insert_button")),
          remove_button(find<QPushButton>(win, "remove_button")),
          edit_button(find<QPushButton>(win, "edit_button")),
          unique_word_count_label(find<QLabel>(win, "unique_word_count_label")),
          word_count_label(find<QLabel>(win, "word_count_label")),
          all_filter_button(find<QRadioButton>(win, "all_filter_button")),
          alpha_filter_button(find<QRadioButton>(win, "alpha_filter_button")),
          non_alpha_filter_button(find<QRadioButton>(win, "non_alpha_filter_button")),
          ignore_case_button(find<QCheckBox>(win, "ignore_case_button")),
          remove_duplicates_button(find<QCheckBox>(win, "remove_duplicates_button")),
          remove_non_alpha_button(find<QCheckBox>(win, "remove_non_alpha_button")),
          save_changes_button(find<QPushButton>(win, "save_changes_button")),
          refresh_button(find<QPushButton>(win, "refresh_button")) {
        for (const InspectToolKind& kind : inspect_tool_kinds())
            inspect_buttons.push_back(find<QPushButton>(win, kind.button_name));
    }

    // The one child of `win` named `name`; a test without it cannot go on.
    template <class Control>
    static Control* find(const QWidget& win, const char* name) {
        auto* control = win.findChild<Control*>(name);
        if (control == nullptr) qFatal("the window has no control named %s", name);
        return control;
    }

    QPushButton* browse_button;
    QLineEdit* browse_path;
    QLineEdit* search_box;
    QCheckBox* match_case_button;
    QCheckBox* match_word_button;
    QTableView* tree;
    WordTableModel* model;
    QPushButton* insert_button;
    QPushButton* remove_button;
    QPushButton* edit_button;
    QLabel* unique_word_count_label;
    QLabel* word_count_label;
    QRadioButton* all_filter_button;
    QRadioButton* alpha_filter_button;
    QRadioButton* non_alpha_filter_button;
    QCheckBox* ignore_case_button;
    QCheckBox* remove_duplicates_button;
    QCheckBox* remove_non_alpha_button;
    QPushButton* save_changes_button;
    QPushButton* refresh_button;
    std::vector<QPushButton*> inspect_buttons;  // in the order of inspect_tool_kinds()
};

// The main window's state, read-only: the one way a test looks past the window's controls
// and commands. It reads the window as it is now and lives no longer than the window.
class WindowState {
public:
    explicit WindowState(const TessaryAnalyzer& app)
        : tessary_path(app.tessary_path),
          tessary(app.tessary),
          word_counter(app.word_counter),
          unsaved_changes(app.unsaved_changes),
          match_case_var(app.match_case_var),
          match_word_var(app.match_word_var),
          filter(app.filter),
          ignore_case_var(app.ignore_case_var),
          remove_duplicates_var(app.remove_duplicates_var),
          remove_non_alpha_var(app.remove_non_alpha_var),
          sorting_order(app.sorting_order),
          selected_col(app.selected_col),
          img(app.form_.img) {}

    const std::optional<std::string>& tessary_path;
    const std::shared_ptr<WordList>& tessary;
    const std::shared_ptr<const WordTable>& word_counter;
    const bool& unsaved_changes;
    const int& match_case_var;
    const int& match_word_var;
    const std::string& filter;
    const int& ignore_case_var;
    const int& remove_duplicates_var;
    const int& remove_non_alpha_var;
    const SortOrder& sorting_order;
    const SortColumn& selected_col;
    const QPixmap& img;
};

// A main window whose every question is answered by the test and recorded.
class Harness {
public:
    Harness() : win(std::make_unique<QWidget>()), app(new TessaryAnalyzer(win.get())), ui(*win) {
        new QAbstractItemModelTester(ui.model,
                                     QAbstractItemModelTester::FailureReportingMode::QtTest, app);
        app->ask_cleanup = [this](const std::string& message) {
            cleanup_questions << QString::fromStdString(message);
            return cleanup_answer;
        };
        app->ask_unsaved = [this](const QString& message) {
            unsaved_questions << message;
            return unsaved_answer;
        };
        app->ask_open_path = [this] {
            ++open_dialogs;
            return open_path;
        };
        app->ask_save_path = [this] {
            ++save_dialogs;
            return save_path;
        };
        app->ask_word = [this](const QString& title, const QString& initial) {
            prompts << title + "|" + initial;
            return word_answer.isNull() ? initial : word_answer;
        };
        app->show_permission_error = [this](const QString& path) { permission_errors << path; };
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    void open(const QString& path) {
        open_path = path;
        app->browse_tessary_files();
    }

    // The rows as the view would paint them: "word|length|count".
    QStringList rows() const {
        QStringList lines;
        const QAbstractItemModel* model = ui.tree->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            lines << cells.join('|');
        }
        return lines;
    }

    // Clicks the heading of `column` as the user would; the window must be shown.
    void click_heading(int column) {
        QHeaderView* header = ui.tree->horizontalHeader();
        const QPoint centre(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    // Only the words, in table order.
    QStringList words() const {
        QStringList list;
        for (const QString& line : rows()) list << line.section('|', 0, 0);
        return list;
    }

    QStringList headings() const {
        QStringList list;
        const QAbstractItemModel* model = ui.tree->model();
        for (int column = 0; column < model->columnCount(); ++column)
            list << model->headerData(column, Qt::Horizontal).toString();
        return list;
    }

    // Selects the table row showing `word`; false when no row shows it.
    bool select(const QString& word) {
        const int row = static_cast<int>(words().indexOf(word));
        if (row < 0) return false;
        ui.tree->selectRow(row);
        return true;
    }

    // The window's state as it is now.
    WindowState state() const { return WindowState(*app); }

    std::unique_ptr<QWidget> win;
    TessaryAnalyzer* app;  // a child of win
    Controls ui;

    bool cleanup_answer = false;
    QStringList cleanup_questions;
    UnsavedAnswer unsaved_answer = UnsavedAnswer::Cancel;
    QStringList unsaved_questions;
    QString open_path;
    int open_dialogs = 0;
    QString save_path;  // empty: the save dialog is cancelled
    int save_dialogs = 0;
    QString word_answer;  // null: the prompt is dismissed and gives back its initial text
    QStringList prompts;  // "title|initial text"
    QStringList permission_errors;
};

inline QString write_file(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Each row of a model as its cells joined by "|".
inline QStringList model_lines(const QAbstractItemModel& model) {
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        lines << cells.join('|');
    }
    return lines;
}

// The stored list of the window, word by word.
inline QStringList stored_words(const TessaryAnalyzer& app) {
    QStringList list;
    for (std::string_view word : *WindowState(app).tessary)
        list << QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size()));
    return list;
}

inline QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll();
}

// Everything written to file descriptor 2 while it lives.
class StderrCapture {
public:
    StderrCapture() : saved_(dup(STDERR_FILENO)) {
        std::fflush(stderr);
        file_.open();
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QString text() {
        restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_;
};

// Calls `act` with the first widget that `find` gives, once the event loop runs (for instance
// inside a dialog's own loop). The watch ends with `owner`.
inline void when_shown(const std::function<QWidget*()>& find,
                       const std::function<void(QWidget*)>& act, QObject* owner = qApp) {
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, act] {
        if (QWidget* widget = find()) {
            timer->stop();
            timer->deleteLater();
            act(widget);
        }
    });
    timer->start();
}

inline QWidget* active_modal() {
    return QApplication::activeModalWidget();
}

}  // namespace tessary::test

// Root ignores file permissions, so a check of a refused write runs the named test function
// again in a copy of this executable as the unprivileged user "nobody". Use as the first
// statement of the test function.
#define TESSARY_RUN_AS_NOBODY(function)                                                        \
    do {                                                                                       \
        if (geteuid() != 0) break;                                                             \
        const QString setpriv = QStandardPaths::findExecutable("setpriv");                     \
        if (setpriv.isEmpty()) QSKIP("root, and setpriv is not installed to drop privileges"); \
        QProcess child;                                                                        \
        child.setProcessChannelMode(QProcess::MergedChannels);                                 \
        child.setWorkingDirectory(QDir::tempPath());                                           \
        child.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups",              \
                              QCoreApplication::applicationFilePath(), function});             \
        QVERIFY2(child.waitForFinished(120000), "the unprivileged run did not finish");        \
        const QByteArray output = child.readAll();                                             \
        if (output.startsWith("setpriv:"))                                                     \
            QSKIP(("cannot run this executable as nobody: " + output).constData());            \
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,          \
                 output.constData());                                                          \
        QVERIFY2(output.contains("PASS   : "), output.constData());                            \
        return;                                                                                \
    } while (false)
