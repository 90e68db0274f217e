// The part policy, block bounds and the pool: every task runs once, nested runs finish, and
// the first failure by task number comes back.
#include "engine/support/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(ParallelTasks, EveryTaskRunsOnceForAnyNumberOfParts) {
    for (const std::size_t n : {0U, 1U, 2U, 3U, 8U, 257U}) {
        SCOPED_TRACE(n);
        std::vector<std::atomic<int>> runs(n);
        run_tasks(n, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    }
}

TEST(ParallelTasks, TasksMayRunTasksAndSeveralCallersShareThePool) {
    std::atomic<std::size_t> inner{0};
    const auto nested = [&] {
        run_tasks(4, [&](std::size_t) { run_tasks(5, [&](std::size_t) { inner.fetch_add(1); }); });
    };
    std::thread other(nested);
    nested();
    other.join();
    EXPECT_EQ(inner.load(), 2U * 4U * 5U);
}

TEST(ParallelTasks, FirstFailureByNumberAfterAllFinished) {
    std::atomic<int> finished{0};
    try {
        run_tasks(6, [&](std::size_t i) {
            finished.fetch_add(1);
            if (i == 4 || i == 2) throw std::runtime_error("task " + std::to_string(i));
        });
        FAIL() << "no failure came back";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "task 2");
    }
    EXPECT_EQ(finished.load(), 6);
}

TEST(ParallelTasks, BlockBoundsCoverTheRangeOnBlockBoundaries) {
    struct Case {
        std::size_t size, parts, block;
    };
    for (const Case c : {Case{0, 3, 64}, Case{10, 3, 64}, Case{1000, 1, 64}, Case{1000, 3, 64},
                         Case{4096, 8, 512}, Case{1'000'003, 7, 4096}, Case{5, 8, 1}}) {
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.parts));
        const std::vector<std::size_t> bounds = block_bounds(c.size, c.parts, c.block);
        ASSERT_EQ(bounds.size(), c.parts + 1);
        EXPECT_EQ(bounds.front(), 0U);
        EXPECT_EQ(bounds.back(), c.size);
        for (std::size_t p = 1; p < c.parts; ++p) {
            EXPECT_LE(bounds[p - 1], bounds[p]);
            EXPECT_TRUE(bounds[p] % c.block == 0 || bounds[p] == c.size) << bounds[p];
        }
        // Parts differ by at most one block when the range has enough of them.
        if (c.size >= c.parts * c.block) {
            for (std::size_t p = 1; p + 1 < c.parts; ++p)
                EXPECT_LE(bounds[p + 1] - bounds[p], (bounds[1] - bounds[0]) + c.block);
        }
    }
}

TEST(ParallelTasks, BucketBoundsShareOutTheItems) {
    // Buckets of 4, 0, 4, 1, 7 and 0 items: their starts, and the end after them. A part starts
    // at the first bucket that begins at or after its share of the items.
    const std::vector<std::size_t> starts{0, 4, 4, 8, 9, 16, 16};
    EXPECT_EQ(bucket_bounds(starts, 1), (std::vector<std::size_t>{0, 6}));
    EXPECT_EQ(bucket_bounds(starts, 2), (std::vector<std::size_t>{0, 3, 6}));
    EXPECT_EQ(bucket_bounds(starts, 4), (std::vector<std::size_t>{0, 1, 3, 5, 6}));
    // More parts than buckets with items: the extra parts come out empty.
    EXPECT_EQ(bucket_bounds({0, 5}, 3), (std::vector<std::size_t>{0, 1, 1, 1}));
}

TEST(ParallelTasks, PartsFollowTheSizeAndTheThreads) {
    EXPECT_EQ(parts_for(0, 1000), 1U);
    EXPECT_EQ(parts_for(999, 1000), 1U);
    EXPECT_EQ(parts_for(std::size_t{1} << 40, 1000), work_threads());
    EXPECT_EQ(parts_for(2000, 1000), std::min(2U, work_threads()));
    EXPECT_GE(work_threads(), 1U);
}

}  // namespace
}  // namespace tessary
