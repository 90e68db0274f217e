// Helpers shared by the QtTest suites: a window whose questions are answered by the test,
// files in a temporary folder, the table as text lines, captured stderr, an unprivileged rerun.
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ui/main_window/tessary_analyzer.h"

namespace tessary::test {

// A main window whose every question is answered by the test and recorded.
class Harness {
public:
    Harness() : win(std::make_unique<QWidget>()), app(new TessaryAnalyzer(win.get())) {
        new QAbstractItemModelTester(app->model,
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
        const QAbstractItemModel* model = app->tree->model();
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
        QHeaderView* header = app->tree->horizontalHeader();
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
        const QAbstractItemModel* model = app->tree->model();
        for (int column = 0; column < model->columnCount(); ++column)
            list << model->headerData(column, Qt::Horizontal).toString();
        return list;
    }

    // Selects the table row showing `word`; false when no row shows it.
    bool select(const QString& word) {
        const int row = static_cast<int>(words().indexOf(word));
        if (row < 0) return false;
        app->tree->selectRow(row);
        return true;
    }

    std::unique_ptr<QWidget> win;
    TessaryAnalyzer* app;  // a child of win

    bool cleanup_answer = false;
    QStringList cleanup_questions;
    UnsavedAnswer unsaved_answer = UnsavedAnswer::Cancel;
    QStringList unsaved_questions;
    QString open_path;
    int open_dialogs = 0;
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
    for (std::string_view word : *app.tessary)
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
inline void when_shown(std::function<QWidget*()> find, std::function<void(QWidget*)> act,
                       QObject* owner = qApp) {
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
