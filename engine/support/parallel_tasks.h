// Running a few pieces of work at once, one on the caller's thread and the others on threads
// of their own.
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace tessary {

// Runs task(0) on the caller's thread and task(1) ... task(n - 1) on new threads, and returns
// once all are done. A task whose thread cannot be started runs on the caller's thread after
// task(0). The first exception by task number is rethrown once every task has finished.
template <typename Task>
void run_tasks(std::size_t n, Task task) {
    std::vector<std::exception_ptr> failures(n);
    const auto guarded = [&](std::size_t i) {
        try {
            task(i);
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<std::size_t> left_over;
    for (std::size_t i = 1; i < n; ++i) {
        try {
            threads.emplace_back(guarded, i);
        } catch (const std::system_error&) {
            left_over.push_back(i);
        }
    }
    if (n > 0) guarded(0);
    for (std::size_t i : left_over) guarded(i);
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
}

}  // namespace tessary
