// ToolWork: runs a tool's work on a thread of its own and hands the latest result back to the
// GUI thread.
#include "ui/tools/tool_work.h"

#include <QTimer>
#include <algorithm>
#include <exception>
#include <iostream>
#include <system_error>
#include <utility>

namespace tessary {

namespace {
std::atomic<std::size_t> g_inline_limit{50'000};
// How often the GUI thread looks for a finished result while work is on a worker.
constexpr int kPollMilliseconds = 5;
}  // namespace

// The worker writes `done` and then sets `finished`; the GUI thread reads `done` only once it
// has seen `finished`. The work goes to a std::thread and the result is collected by the GUI
// thread rather than posted to it, so nothing travels through Qt's thread pool or event queue,
// whose locks the thread sanitizer cannot see.
struct ToolWork::Job {
    std::atomic<bool> stale{false};
    std::atomic<bool> finished{false};
    Finish done;
};

ToolWork::ToolWork(QObject* parent) : QObject(parent), poll_(new QTimer(this)) {
    poll_->setInterval(kPollMilliseconds);
    connect(poll_, &QTimer::timeout, this, &ToolWork::collect);
}

ToolWork::~ToolWork() {
    cancel();
    wait();
}

void ToolWork::wait() {
    for (Worker& worker : workers_) worker.thread.join();
    workers_.clear();
}

void ToolWork::join_finished() {
    std::erase_if(workers_, [](Worker& worker) {
        if (!worker.job->finished.load(std::memory_order_acquire)) return false;
        worker.thread.join();
        return true;
    });
}

std::size_t ToolWork::inline_limit() noexcept {
    return g_inline_limit.load();
}

void ToolWork::set_inline_limit(std::size_t items) noexcept {
    g_inline_limit.store(items);
}

void ToolWork::run(std::size_t items, Work work) {
    if (running_) running_->stale = true;
    if (items < inline_limit()) {
        set_running(nullptr);
        const std::atomic<bool> never_stale{false};
        if (Finish done = work(never_stale)) done();
        return;
    }
    join_finished();
    auto job = std::make_shared<Job>();
    const auto on_worker = [job, work = std::move(work)] {
        Finish done;
        try {
            done = work(job->stale);
        } catch (const std::exception& e) {
            std::cerr << "Inspect: " << e.what() << '\n';
        }
        job->done = std::move(done);
        job->finished.store(true, std::memory_order_release);
    };
    try {
        workers_.push_back({std::thread(on_worker), job});
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, as small work is.
        set_running(nullptr);
        on_worker();
        if (job->done) job->done();
        return;
    }
    set_running(job);
}

void ToolWork::collect() {
    join_finished();
    if (!running_ || !running_->finished.load(std::memory_order_acquire)) return;
    const std::shared_ptr<Job> job = running_;
    finish(job, job->done);
}

void ToolWork::cancel() {
    if (running_) running_->stale = true;
    set_running(nullptr);
}

void ToolWork::finish(const std::shared_ptr<Job>& job, const Finish& done) {
    if (job != running_ || job->stale) return;
    set_running(nullptr);
    if (!done) return;
    try {
        done();
    } catch (const std::exception& e) {
        std::cerr << "Inspect: " << e.what() << '\n';
    }
}

void ToolWork::set_running(std::shared_ptr<Job> job) {
    const bool was_busy = busy();
    running_ = std::move(job);
    if (busy()) {
        poll_->start();
    } else {
        poll_->stop();
    }
    if (busy() != was_busy) emit busy_changed(busy());
}

}  // namespace tessary
