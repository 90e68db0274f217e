// The cores given: each reading faked (the quota from group files laid out in a folder), and
// the smallest of them winning.
#include "engine/support/cores_given.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/support/parallel_tasks.h"
#include "support/fake_root.h"

namespace tessary {
namespace {

// Stands for a reading that could not be had or sets no bound, as opposed to 0, which is a known
// value.
constexpr std::optional<unsigned> kUnknown = std::nullopt;

TEST(CoresGiven, TheSmallestKnownReadingWins) {
    struct Case {
        unsigned machine;
        std::optional<unsigned> affinity, group_quota, requested;
        unsigned cores;
    };
    // Unknown readings drop out of the minimum: 15, 4, 6 and 5 give 4, and without the 4 they give
    // 5. The last row shows the floor, where zeros still give one core.
    const Case cases[] = {
        {15, kUnknown, kUnknown, kUnknown, 15},
        {15, 2, kUnknown, kUnknown, 2},
        {15, 8, 3, kUnknown, 3},
        {15, 4, 6, 5, 4},
        {15, kUnknown, 6, 5, 5},
        // A request for more than the cores given gets the cores.
        {15, kUnknown, kUnknown, 64, 15},
        {15, 15, kUnknown, 64, 15},
        {0, 0, kUnknown, kUnknown, 1},
    };
    for (const Case& c : cases) {
        const CoreReadings readings{.machine = c.machine,
                                    .affinity = c.affinity,
                                    .group_quota = c.group_quota,
                                    .requested = c.requested};
        // An unknown reading prints as 0 here, so the message can't tell it from a known zero.
        EXPECT_EQ(cores_given(readings), c.cores)
            << c.machine << " " << c.affinity.value_or(0) << " " << c.group_quota.value_or(0) << " "
            << c.requested.value_or(0);
    }
}

TEST(CoresGiven, ParsesTheRequestAndTheQuotas) {
    // A null pointer means no request was made, which is no error.
    EXPECT_EQ(parse_requested_threads(nullptr), std::nullopt);
    EXPECT_EQ(parse_requested_threads("2"), 2U);
    EXPECT_EQ(parse_requested_threads("256"), 256U);
    // The whole string must be a decimal number from 1 to 256: these are just outside both bounds,
    // or carry a trailing letter, a leading space or a sign.
    for (const char* bad : {"", "0", "257", "2x", " 2", "-1"})
        EXPECT_EQ(parse_requested_threads(bad), std::nullopt) << bad;

    EXPECT_EQ(parse_cpu_max("max 100000\n"), std::nullopt);
    EXPECT_EQ(parse_cpu_max("200000 100000\n"), 2U);
    EXPECT_EQ(parse_cpu_max("150000 100000\n"), 2U);  // one and a half cores keep two busy
    // A tenth of a core rounds up to 1, so a small quota never comes out as zero cores.
    EXPECT_EQ(parse_cpu_max("10000 100000\n"), 1U);
    // Without the period the quota can't be turned into cores, so the result is unknown.
    EXPECT_EQ(parse_cpu_max("100000"), std::nullopt);
    // A zero period gives no answer instead of a division by zero.
    EXPECT_EQ(quota_cores(300, 0), std::nullopt);
}

TEST(CoresGiven, V2QuotaIsTheTightestUpTheTree) {
    FakeRoot root;
    root.put("proc/self/cgroup", "0::/user.slice/app.slice/tool.scope\n");
    root.put("proc/self/mountinfo", kV2Mounts);
    // The bounds up the path are 4 cores here, none in the middle group and 6 in the innermost.
    root.put("sys/fs/cgroup/user.slice/cpu.max", "400000 100000\n");
    root.put("sys/fs/cgroup/user.slice/app.slice/cpu.max", "max 100000\n");
    root.put("sys/fs/cgroup/user.slice/app.slice/tool.scope/cpu.max", "600000 100000\n");
    EXPECT_EQ(read_group_quota(root.path()), 4U);  // the parent's bound holds its children
    // Now the group's own 2.5 cores, rounded up to 3, are tighter than the 4 above. The second
    // call must read the file afresh to see it.
    root.put("sys/fs/cgroup/user.slice/app.slice/tool.scope/cpu.max", "250000 100000\n");
    EXPECT_EQ(read_group_quota(root.path()), 3U);
}

TEST(CoresGiven, V1QuotaComesFromTheCpuHierarchy) {
    FakeRoot root;
    // The CPU line sits between the others and names two controllers, so it has to be found by
    // controller name, not by position.
    root.put("proc/self/cgroup", "4:memory:/jobs/one\n3:cpu,cpuacct:/jobs/one\n0::/\n");
    root.put("proc/self/mountinfo", kV1Mounts);
    const std::string group = "sys/fs/cgroup/cpu,cpuacct/jobs/one/";
    root.put(group + "cpu.cfs_quota_us", "-1\n");
    root.put(group + "cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(read_group_quota(root.path()), std::nullopt);  // -1: no limit
    // The quota is divided by the period written above: 50000 / 100000 rounds up to 1, and 700000
    // / 100000 gives 7 below.
    root.put(group + "cpu.cfs_quota_us", "50000\n");
    EXPECT_EQ(read_group_quota(root.path()), 1U);
    root.put(group + "cpu.cfs_quota_us", "700000\n");
    EXPECT_EQ(read_group_quota(root.path()), 7U);
    // The memory hierarchy's files say nothing of the CPU.
    root.put("sys/fs/cgroup/memory/jobs/one/cpu.cfs_quota_us", "100000\n");
    // Read by mistake, these two files would give 1 core and win as the smallest, so the 7 shows
    // they are ignored.
    root.put("sys/fs/cgroup/memory/jobs/one/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(read_group_quota(root.path()), 7U);
}

TEST(CoresGiven, NoGroupFilesNoQuota) {
    FakeRoot bare;
    // With neither the group list nor the mounts to read, the result is unknown and nothing is
    // thrown.
    EXPECT_EQ(read_group_quota(bare.path()), std::nullopt);
}

TEST(CoresGiven, TheRunningSystemsReadingsBoundThePartPolicy) {
    const CoreReadings readings = system_core_readings();
    // Stops the test here if there is no affinity, since the next line dereferences it.
    ASSERT_TRUE(readings.affinity.has_value());
    EXPECT_LE(*readings.affinity, readings.machine);
    // This takes the readings to be the same for both sides, so it relies on the process's limits
    // not changing during the test.
    EXPECT_EQ(work_threads(), cores_given(readings));
}

}  // namespace
}  // namespace tessary
