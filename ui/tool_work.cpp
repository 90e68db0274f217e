// ToolWork: runs a tool's work on Qt's global thread pool and hands the latest result back to
// the GUI thread.
#include "ui/tool_work.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <iostream>
#include <utility>

namespace tessary {

namespace {
std::atomic<std::size_t> g_inline_limit{50'000};
}  // namespace

struct ToolWork::Job {
    std::atomic<bool> stale{false};
};

ToolWork::ToolWork(QObject* parent) : QObject(parent) {}

ToolWork::~ToolWork() {
    cancel();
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
    auto job = std::make_shared<Job>();
    set_running(job);
    // The guard is made here and only moved on the worker: a QPointer is not for sharing
    // between threads, and the GUI thread may destroy this object meanwhile.
    QPointer<ToolWork> self(this);
    QThreadPool::globalInstance()->start(
        [self = std::move(self), job, work = std::move(work)]() mutable {
            Finish done;
            try {
                done = work(job->stale);
            } catch (const std::exception& e) {
                std::cerr << "Inspect: " << e.what() << '\n';
            }
            // The finish runs on the GUI thread, where `self` may be looked at.
            QMetaObject::invokeMethod(QCoreApplication::instance(),
                                      [self = std::move(self), job, done = std::move(done)] {
                                          if (self) self->finish(job, done);
                                      });
        });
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
    if (busy() != was_busy) emit busy_changed(busy());
}

}  // namespace tessary
