// Long work off the GUI thread: the worker, the nested event loop, the progress dialog and the
// relay that brings a worker's question to the GUI thread.
//
// The worker and the GUI thread hand data to each other only under std::mutex or through
// std::atomic; Qt carries no data between them, only the wake-ups (string-based invokeMethod).
// That keeps every hand-over visible to ThreadSanitizer even though Qt itself is not built
// with it.
#include "ui/shared/long_work.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace tessary {
namespace {

constexpr int show_after_ms = 500;
constexpr int poll_interval_ms = 50;
constexpr int bar_steps = 1000;
// Work that ends this soon never enters an event loop, so a keystroke's quick refresh runs
// exactly as it did on the GUI thread.
constexpr std::chrono::milliseconds quick_work{15};

QString file_name(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

// What the worker and the GUI thread share while one piece of work runs.
class WorkState {
public:
    std::atomic<std::size_t> done{0};
    std::atomic<std::size_t> total{0};
    std::atomic<bool> cancel{false};

    WorkHooks hooks() { return {.done = &done, .total = &total, .cancel = &cancel}; }

    // Worker: the work has ended, with `failure` when it threw.
    void finish(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        failure_ = std::move(failure);
        finished_ = true;
        ended_.notify_all();
        if (wake_) QMetaObject::invokeMethod(wake_, "quit", Qt::QueuedConnection);
    }

    // GUI: true when the work ended within `limit`.
    bool wait_for(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, limit, [this] { return finished_; });
    }

    // GUI: `loop` is quit once the work ends (at once if it has ended); null stops that.
    void wake_on_finish(QEventLoop* loop) {
        const std::lock_guard lock(mutex_);
        wake_ = loop;
        if (wake_ && finished_) QMetaObject::invokeMethod(wake_, "quit", Qt::QueuedConnection);
    }

    bool finished() {
        const std::lock_guard lock(mutex_);
        return finished_;
    }

    std::exception_ptr failure() {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::exception_ptr failure_;
    QEventLoop* wake_ = nullptr;
};

// The window-modal progress dialog. It stays up until the work ends, even after "Cancel"; when
// no cancel is offered, neither Escape nor the title bar's close button dismisses it.
class ProgressDialog : public QProgressDialog {
public:
    ProgressDialog(QWidget* window, const WorkLabel& label)
        : QProgressDialog(window), cancellable_(label.cancellable), bar_(new QProgressBar) {
        setObjectName("long_work_progress");
        setWindowModality(Qt::WindowModal);
        setAutoReset(false);
        setAutoClose(false);
        setBar(bar_);
        setLabelText(label.text);
        if (cancellable_)
            setCancelButtonText("Cancel");
        else
            setCancelButton(nullptr);
        // The show timer restarts with the new duration only while the bar is at its minimum.
        bar_->setValue(bar_->minimum());
        setMinimumDuration(show_after_ms);
        // "Cancel" would hide the dialog at once, while the worker may need a moment to stop:
        // the window would look idle while it still holds back the user's input.
        // (The dialog connects them by name, so they are disconnected by name.)
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    }

    // Moves the bar to `done` of `total`; a total of 0 shows a busy bar.
    void show_progress(std::size_t done, std::size_t total) {
        if (total == 0) {
            bar_->setRange(0, 0);
            return;
        }
        bar_->setRange(0, bar_steps);
        const double share =
            static_cast<double>(std::min(done, total)) / static_cast<double>(total);
        bar_->setValue(static_cast<int>(share * bar_steps));
    }

    // Keeps a dialog that has not shown yet from showing (over a question put meanwhile).
    void hold_back() {
        if (!isVisible()) reset();  // stops the timer that would show it
    }

    void reject() override {
        if (cancellable_) emit canceled();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (cancellable_) emit canceled();
    }

private:
    bool cancellable_;
    QProgressBar* bar_;
};

// The dialog of the work the GUI thread is waiting for, if any (GUI thread only).
ProgressDialog* waiting_dialog = nullptr;

// Puts off a close request for the window until the work has ended: closing the window in the
// middle of a command would leave the command running on a window that is gone.
class CloseDeferral : public QObject {
public:
    explicit CloseDeferral(QWidget* window) : window_(window) {
        if (window_) window_->installEventFilter(this);
    }
    CloseDeferral(const CloseDeferral&) = delete;
    CloseDeferral& operator=(const CloseDeferral&) = delete;
    ~CloseDeferral() override {
        if (!window_) return;
        window_->removeEventFilter(this);
        if (requested_) QMetaObject::invokeMethod(window_, "close", Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_ || event->type() != QEvent::Close) return false;
        event->ignore();
        requested_ = true;
        return true;
    }

private:
    QPointer<QWidget> window_;
    bool requested_ = false;
};

// Runs the event loop until the work has ended. User input waits until the dialog shows and
// blocks the window; from then on the dialog's own buttons work.
void wait_in_event_loop(QWidget* window, const WorkLabel& label, WorkState& state) {
    QEventLoop loop;
    ProgressDialog dialog(window, label);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                     [&state] { state.cancel.store(true, std::memory_order_relaxed); });
    const CloseDeferral deferral(window);
    ProgressDialog* const outer_dialog = std::exchange(waiting_dialog, &dialog);

    bool visible = false;
    QTimer poll;
    poll.setInterval(poll_interval_ms);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        dialog.show_progress(state.done.load(std::memory_order_relaxed),
                             state.total.load(std::memory_order_relaxed));
        if (dialog.isVisible() != visible) loop.quit();  // again with the other input flags
    });
    poll.start();
    state.wake_on_finish(&loop);
    while (!state.finished()) {
        visible = dialog.isVisible();
        loop.exec(visible ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    state.wake_on_finish(nullptr);
    waiting_dialog = outer_dialog;
}

// Brings a worker's question to the thread it lives in (the GUI thread) and its answer back.
class QuestionRelay : public QObject {
    Q_OBJECT

public:
    explicit QuestionRelay(YesNoQuestion question) : question_(std::move(question)) {}

    // Any thread: the answer to `message`; rethrows what the question threw.
    bool ask(const std::string& message) {
        {
            const std::lock_guard lock(mutex_);
            message_ = message;
            answer_.reset();
            failure_ = nullptr;
        }
        if (QThread::currentThread() == thread())
            ask_pending();
        else
            QMetaObject::invokeMethod(this, "ask_pending", Qt::BlockingQueuedConnection);
        const std::lock_guard lock(mutex_);
        if (failure_) std::rethrow_exception(failure_);
        return answer_.value_or(false);
    }

private slots:
    void ask_pending() {
        if (waiting_dialog) waiting_dialog->hold_back();
        std::string message;
        {
            const std::lock_guard lock(mutex_);
            message = message_;
        }
        // No exception may cross into the event loop: it goes back to the worker.
        std::optional<bool> answer;
        std::exception_ptr failure;
        try {
            answer = question_(message);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        answer_ = answer;
        failure_ = failure;
    }

private:
    YesNoQuestion question_;
    std::mutex mutex_;
    std::string message_;
    std::optional<bool> answer_;
    std::exception_ptr failure_;
};

}  // namespace

WorkLabel WorkLabel::reading(const std::string& path) {
    return {"Reading " + file_name(path) + "…", true};
}

WorkLabel WorkLabel::saving(const std::string& path) {
    return {"Saving " + file_name(path) + "…", false};
}

WorkLabel WorkLabel::updating() {
    return {"Updating the table…", false};
}

void run_long_work(QWidget* window, const WorkLabel& label,
                   const std::function<void(const WorkHooks&)>& work) {
    WorkState state;
    std::thread worker([&state, &work] {
        std::exception_ptr failure;
        try {
            work(state.hooks());
        } catch (...) {
            failure = std::current_exception();
        }
        state.finish(std::move(failure));
    });
    struct Join {
        std::thread& thread;
        ~Join() { thread.join(); }
    } join{worker};
    if (!state.wait_for(quick_work)) wait_in_event_loop(window, label, state);
    if (std::exception_ptr failure = state.failure()) std::rethrow_exception(failure);
}

YesNoQuestion asked_on_thread_of(QObject* gui, YesNoQuestion question) {
    if (!question) return question;
    auto relay = std::make_shared<QuestionRelay>(std::move(question));
    relay->moveToThread(gui->thread());
    return [relay](const std::string& message) { return relay->ask(message); };
}

}  // namespace tessary

#include "long_work.moc"
