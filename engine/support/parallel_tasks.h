// Splitting work into parts and running them: how many parts a piece of work gets, where an
// array splits into them, and one pool of threads, started once, that runs them.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace tessary {

// The number of parts that work may be split into: the cores the program is given, the
// smallest of the affinity mask, the control groups' CPU quota and TESSARY_THREADS when it is
// set to a number from 1 to 256 (for benchmarks and tests); see cores_given.h. Read once.
unsigned work_threads() noexcept;

// How many parts work on `items` items gets: as many as work_threads() allows, but none
// smaller than `min_items_per_part`, where starting a part costs more than it saves; at least 1.
std::size_t parts_for(std::size_t items, std::size_t min_items_per_part) noexcept;

// The bounds of `parts` parts of [0, size): parts + 1 increasing offsets from 0 to size, each
// inner one a multiple of `block` (so that no block is shared by two parts). Parts may come
// out empty when the size is small.
std::vector<std::size_t> block_bounds(std::size_t size, std::size_t parts, std::size_t block);

// The bounds of `parts` parts of the buckets whose starts `starts` gives (ascending, with the
// end after the last bucket): parts + 1 bucket numbers from 0 to the number of buckets, the
// buckets before part p's bound holding about p / parts of all the items.
std::vector<std::size_t> bucket_bounds(const std::vector<std::size_t>& starts, std::size_t parts);

// The parts - 1 offsets that split [0, size) into `parts` parts of nearly equal size, where a
// splitter that must move them (to a record start, a character start) begins its search.
std::vector<std::size_t> even_splits(std::size_t size, std::size_t parts);

// Runs task(0) ... task(n - 1) on the pool and the caller's thread, and returns once all are
// done. The caller works through the tasks too, so a task may itself run tasks, and work gets
// done even when no pool thread is free or none could be started. The first exception by task
// number is rethrown once every task has finished.
void run_task_list(std::size_t n, const std::function<void(std::size_t)>& task);

template <typename Task>
void run_tasks(std::size_t n, Task task) {
    if (n <= 1) {
        if (n == 1) task(std::size_t{0});
        return;
    }
    run_task_list(n, std::function<void(std::size_t)>(std::ref(task)));
}

// Runs work(from, to) for `parts` ranges of [0, n) of nearly equal size, as run_tasks runs
// tasks: an elementwise loop on several threads.
template <typename Work>
void run_in_ranges(std::size_t n, std::size_t parts, Work&& work) {
    parts = parts > 0 ? parts : 1;
    run_tasks(parts, [&](std::size_t p) { work(n * p / parts, n * (p + 1) / parts); });
}

}  // namespace tessary
