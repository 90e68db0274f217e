// ToolWork: the work of an Inspect tool window, run at once when small and on a thread of its
// own when large; a newer run makes older work stale, so only the latest result is shown.
#pragma once

#include <QObject>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QTimer;

namespace tessary {

class ToolWork : public QObject {
    Q_OBJECT

public:
    using Finish = std::function<void()>;  // runs on the GUI thread
    // Runs on a worker when the work is large; it may give up early once `stale` is set.
    using Work = std::function<Finish(const std::atomic<bool>& stale)>;

    explicit ToolWork(QObject* parent = nullptr);
    ~ToolWork() override;

    // Work on fewer than inline_limit() items runs at once, its finish before run returns.
    // Larger work runs on a new std::thread each time, and its finish is queued to the GUI
    // thread, unless a newer run or cancel made it stale by then.
    void run(std::size_t items, Work work);
    void cancel();
    bool busy() const noexcept { return running_ != nullptr; }
    // Waits until every worker, stale ones too, has ended (their finishes are not run here).
    void wait();

    // About 15 ms of the tools' work on one core; tests lower it to take the worker's road.
    static std::size_t inline_limit() noexcept;
    static void set_inline_limit(std::size_t items) noexcept;

signals:
    void busy_changed(bool busy);

private:
    struct Job;
    // Runs the finish of the latest work once its worker is done (polled on the GUI thread).
    void collect();
    void finish(const std::shared_ptr<Job>& job, const Finish& done);
    void set_running(std::shared_ptr<Job> job);

    // Joins the workers whose work has ended.
    void join_finished();

    struct Worker {
        std::thread thread;
        std::shared_ptr<Job> job;
    };
    std::vector<Worker> workers_;   // started and not yet joined, stale ones too
    std::shared_ptr<Job> running_;  // the latest work still on a worker
    QTimer* poll_;                  // runs while work is on a worker
};

}  // namespace tessary
