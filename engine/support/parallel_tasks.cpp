// The part policy, block bounds and the one pool of threads that runs every split piece of work.
#include "engine/support/parallel_tasks.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/support/cores_given.h"

namespace tessary {
namespace {

// One call of run_task_list: its tasks are claimed by number, by the caller and pool threads.
struct Batch {
    const std::function<void(std::size_t)>* task = nullptr;
    std::size_t size = 0;
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures;
    // Tasks not finished plus pool threads still working on the batch. A pool thread's last
    // touch of the batch is its decrement, made under the pool's mutex; the caller may free
    // the batch once this is 0.
    std::atomic<std::size_t> pending{0};

    bool claimable() const noexcept { return next.load(std::memory_order_relaxed) < size; }
};

class Pool {
public:
    explicit Pool(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // fewer threads: the callers do the rest themselves
            }
        }
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    void run(Batch& batch) {
        batch.pending.store(batch.size, std::memory_order_relaxed);
        if (!threads_.empty()) {
            {
                const std::lock_guard lock(mutex_);
                batches_.push_back(&batch);
            }
            work_.notify_one();
        }
        batch.pending.fetch_sub(work_on(batch), std::memory_order_acq_rel);
        if (threads_.empty()) return;
        {
            // No pool thread joins the batch after this.
            const std::lock_guard lock(mutex_);
            std::erase(batches_, &batch);
        }
        // A pool thread on a short task is done in microseconds, far sooner than a sleeping
        // thread is woken again.
        for (int spin = 0; spin < 4096; ++spin) {
            if (batch.pending.load(std::memory_order_acquire) == 0) return;
            std::this_thread::yield();
        }
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return batch.pending.load(std::memory_order_acquire) == 0; });
    }

private:
    // Runs tasks of the batch until none is left to claim; returns how many it ran.
    static std::size_t work_on(Batch& batch) {
        std::size_t ran = 0;
        for (;;) {
            const std::size_t i = batch.next.fetch_add(1, std::memory_order_relaxed);
            if (i >= batch.size) return ran;
            try {
                (*batch.task)(i);
            } catch (...) {
                batch.failures[i] = std::current_exception();
            }
            ++ran;
        }
    }

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Claims go on outside the lock: the batch found claimable is the one joined.
            Batch* found = nullptr;
            work_.wait(lock, [&] { return stopping_ || (found = claimable_batch()) != nullptr; });
            if (stopping_) return;
            Batch& batch = *found;
            batch.pending.fetch_add(1, std::memory_order_relaxed);
            // More tasks left: another pool thread may help as well.
            if (batch.size - std::min(batch.size, batch.next.load()) > 1) work_.notify_one();
            lock.unlock();
            const std::size_t ran = work_on(batch);
            lock.lock();
            if (batch.pending.fetch_sub(ran + 1, std::memory_order_acq_rel) == ran + 1)
                done_.notify_all();
        }
    }

    Batch* claimable_batch() noexcept {
        for (Batch* batch : batches_)
            if (batch->claimable()) return batch;
        return nullptr;
    }

    std::mutex mutex_;
    std::condition_variable work_;  // a batch to help with, or the pool stops
    std::condition_variable done_;  // a batch's pending count reached 0
    std::deque<Batch*> batches_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

Pool& pool() {
    // The caller's thread is one of the parts' threads.
    static Pool shared(work_threads() - 1);
    return shared;
}

}  // namespace

unsigned work_threads() noexcept {
    static const unsigned threads = cores_given(system_core_readings());
    return threads;
}

std::size_t parts_for(std::size_t items, std::size_t min_items_per_part) noexcept {
    const std::size_t most = items / std::max<std::size_t>(1, min_items_per_part);
    return std::clamp<std::size_t>(most, 1, work_threads());
}

std::vector<std::size_t> block_bounds(std::size_t size, std::size_t parts, std::size_t block) {
    parts = std::max<std::size_t>(1, parts);
    block = std::max<std::size_t>(1, block);
    std::vector<std::size_t> bounds(parts + 1, size);
    bounds[0] = 0;
    const std::size_t blocks = (size + block - 1) / block;
    for (std::size_t p = 1; p < parts; ++p) bounds[p] = std::min(size, blocks * p / parts * block);
    return bounds;
}

std::vector<std::size_t> bucket_bounds(const std::vector<std::size_t>& starts, std::size_t parts) {
    parts = std::max<std::size_t>(1, parts);
    const std::size_t buckets = starts.empty() ? 0 : starts.size() - 1;
    std::vector<std::size_t> bounds{0};
    std::size_t bucket = 0;
    for (std::size_t p = 1; p < parts; ++p) {
        const std::size_t items_before = starts.back() * p / parts;
        while (bucket < buckets && starts[bucket] < items_before) ++bucket;
        bounds.push_back(bucket);
    }
    bounds.push_back(buckets);
    return bounds;
}

std::vector<std::size_t> even_splits(std::size_t size, std::size_t parts) {
    std::vector<std::size_t> bounds = block_bounds(size, parts, 1);
    return std::vector<std::size_t>(bounds.begin() + 1, bounds.end() - 1);
}

void run_task_list(std::size_t n, const std::function<void(std::size_t)>& task) {
    Batch batch;
    batch.task = &task;
    batch.size = n;
    batch.failures.resize(n);
    pool().run(batch);
    for (const std::exception_ptr& failure : batch.failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace tessary
