// The memory budget: /proc and control-group files laid out in a folder, and a read refused
// before it starts when the faked budget is too small.
#include "engine/support/memory_budget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/file/word_list_file.h"
#include "support/fake_root.h"
#include "temp_dir.h"

namespace tessary {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// A folder standing for "/" with memory groups in it.
class MemoryRoot : public FakeRoot {
public:
    void group(const std::string& dir, const std::string& limit, std::uint64_t usage, bool v2,
               const std::string& stat = "") {
        put(dir + (v2 ? "/memory.max" : "/memory.limit_in_bytes"), limit + "\n");
        put(dir + (v2 ? "/memory.current" : "/memory.usage_in_bytes"),
            std::to_string(usage) + "\n");
        if (!stat.empty()) put(dir + "/memory.stat", stat);
    }
    MemoryReadings read() const { return read_memory_readings(path()); }
};

const std::string kMeminfo =
    "MemTotal:       24576000 kB\nMemFree:        20000000 kB\nMemAvailable:   22000000 kB\n";

TEST(MemoryBudget, ParsesMeminfoAndMemoryStat) {
    EXPECT_EQ(parse_mem_available(kMeminfo), std::uint64_t{22000000} * 1024);
    EXPECT_EQ(parse_mem_available("MemTotal: 5 kB\n"), std::nullopt);
    EXPECT_EQ(parse_inactive_file("active_file 7\ninactive_file 4096\n"), 4096U);
    // v1 gives the hierarchy's figure as total_inactive_file, which is the one that counts.
    EXPECT_EQ(parse_inactive_file("inactive_file 1\ntotal_inactive_file 8192\n"), 8192U);
}

TEST(MemoryBudget, V2GroupRoomIsTheTightestLimitUpTheTree) {
    MemoryRoot root;
    root.put("proc/meminfo", kMeminfo);
    root.put("proc/self/cgroup", "0::/user.slice/app.slice/tool.scope\n");
    root.put("proc/self/mountinfo", kV2Mounts);
    root.group("sys/fs/cgroup/user.slice", "max", 900 * MiB, true);
    // The slice's limit bounds the scope below it, whose own limit is looser.
    root.group("sys/fs/cgroup/user.slice/app.slice", std::to_string(1200 * MiB), 1000 * MiB, true,
               "anon 1\ninactive_file " + std::to_string(50 * MiB) + "\n");
    root.group("sys/fs/cgroup/user.slice/app.slice/tool.scope", std::to_string(4000 * MiB),
               600 * MiB, true);
    const MemoryReadings readings = root.read();
    EXPECT_EQ(readings.system_available, std::uint64_t{22000000} * 1024);
    EXPECT_EQ(readings.group_room, 250 * MiB);  // 1200 - (1000 - 50 dropped first)
    EXPECT_EQ(usable_memory(readings), 250 * MiB);
}

TEST(MemoryBudget, V1GroupAndItsUnlimitedValue) {
    MemoryRoot root;
    root.put("proc/meminfo", kMeminfo);
    root.put("proc/self/cgroup", "4:memory:/jobs/one\n1:cpu:/\n0::/\n");
    root.put("proc/self/mountinfo", kV1Mounts);
    root.group("sys/fs/cgroup/memory", "9223372036854771712", 3000 * MiB, false);
    root.group("sys/fs/cgroup/memory/jobs", "9223372036854771712", 2000 * MiB, false);
    root.group("sys/fs/cgroup/memory/jobs/one", std::to_string(100 * MiB), 120 * MiB, false);
    EXPECT_EQ(root.read().group_room, 0U);  // over its limit: no room at all

    root.group("sys/fs/cgroup/memory/jobs/one", "9223372036854771712", 120 * MiB, false);
    EXPECT_EQ(root.read().group_room, std::nullopt);
    EXPECT_EQ(usable_memory(root.read()), std::uint64_t{22000000} * 1024);
}

TEST(MemoryBudget, NamespacedMountAndMissingFiles) {
    MemoryRoot root;
    // The mount shows the group's own subtree: its files sit at the mount point itself.
    root.put("proc/self/cgroup", "0::/box/inner\n");
    root.put("proc/self/mountinfo", "50 40 0:30 /box /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n");
    root.group("sys/fs/cgroup/inner", std::to_string(64 * MiB), 16 * MiB, true);
    const MemoryReadings readings = root.read();
    EXPECT_EQ(readings.system_available, std::nullopt);
    EXPECT_EQ(readings.group_room, 48 * MiB);

    MemoryRoot bare;
    EXPECT_EQ(usable_memory(bare.read()), std::numeric_limits<std::uint64_t>::max());
}

// Restores the system's readings when a test ends.
struct FakedBudget {
    explicit FakedBudget(MemoryReadings readings) {
        set_memory_probe([readings] { return readings; });
    }
    ~FakedBudget() { set_memory_probe({}); }
};

TEST(MemoryBudget, ReadRefusedBeforeItStartsWhenTheListCannotFit) {
    TempDir dir;
    const std::string path = dir.file("list.csv");
    std::string bytes;
    for (int i = 0; i < (1 << 19); ++i) bytes += "ab,cd\n";
    write_bytes(path, bytes);
    const std::uint64_t need = open_memory_estimate(bytes.size());
    {
        const FakedBudget tight({.system_available = 30 * MiB, .group_room = need - 1});
        try {
            read_safe_words_tessary(path, {});
            FAIL() << "the read went ahead";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.failure(), ReadFailure::Other);
            EXPECT_NE(std::string(e.what()).find(
                          "not enough memory: the list needs about 0.02 GB and 0.02 GB are "
                          "available"),
                      std::string::npos)
                << e.what();
        }
    }
    const FakedBudget ample({.system_available = need, .group_room = std::nullopt});
    EXPECT_EQ(read_safe_words_tessary(path, {}).words.size(), std::size_t{1} << 20);
}

// A file still being written: it grows after the read measured it (here, while the budget is
// first read). The read checks again before it holds more than it estimated.
TEST(MemoryBudget, FileThatGrowsPastTheEstimateIsCheckedAgain) {
    TempDir dir;
    const std::string path = dir.file("growing.csv");
    std::string first;
    for (int i = 0; i < (1 << 16); ++i) first += "ab,cd\n";
    std::string more;  // 3 MiB more
    for (int i = 0; i < (1 << 20); ++i) more += "ef,";
    for (const bool room_for_more : {false, true}) {
        SCOPED_TRACE(room_for_more ? "it still fits" : "it no longer fits");
        write_bytes(path, first);
        int checks = 0;
        set_memory_probe([&] {
            if (++checks == 1) std::ofstream(path, std::ios::app) << more;
            const std::uint64_t room = checks == 1 || room_for_more ? 1ull << 40 : 0;
            return MemoryReadings{.system_available = room, .group_room = std::nullopt};
        });
        try {
            const ReadOutcome read = read_safe_words_tessary(path, {});
            EXPECT_TRUE(room_for_more) << "the read held more than it was allowed";
            EXPECT_EQ(read.words.size(), (std::size_t{1} << 17) + (std::size_t{1} << 20));
            EXPECT_EQ(read.words[read.words.size() - 1], "ef");
        } catch (const ReadError& e) {
            EXPECT_FALSE(room_for_more) << e.what();
            EXPECT_EQ(e.failure(), ReadFailure::Other);
            EXPECT_NE(std::string(e.what()).find("not enough memory: the list needs about"),
                      std::string::npos)
                << e.what();
        }
        set_memory_probe({});
        // One at the start, then one each time the buffer grows by a quarter or more.
        if (room_for_more) {
            EXPECT_GE(checks, 2);
            EXPECT_LE(checks, 6);
        } else {
            EXPECT_EQ(checks, 2);
        }
    }
}

TEST(MemoryBudget, MessageGivesGigabytes) {
    EXPECT_EQ(not_enough_memory_message(2'100'000'000, 1'200'000'000),
              "not enough memory: the list needs about 2.1 GB and 1.2 GB are available");
    EXPECT_EQ(not_enough_memory_message(216'000'000, 90'000'000),
              "not enough memory: the list needs about 0.22 GB and 0.09 GB are available");
}

}  // namespace
}  // namespace tessary
