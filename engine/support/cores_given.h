// The cores the program is given: the machine's, narrowed by the affinity mask, the CPU quota
// of its control groups and TESSARY_THREADS; the part policy splits work by this number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// What each source says; an unknown or unlimited one stays empty.
struct CoreReadings {
    unsigned machine = 1;                 // the processors of the machine
    std::optional<unsigned> affinity;     // those in the affinity mask (sched_getaffinity)
    std::optional<unsigned> group_quota;  // the tightest CPU quota up the control groups
    std::optional<unsigned> requested;    // TESSARY_THREADS
};

// The smallest of the known readings, at least 1.
unsigned cores_given(const CoreReadings& readings) noexcept;

// TESSARY_THREADS: a number from 1 to 256, else nothing.
std::optional<unsigned> parse_requested_threads(const char* text) noexcept;

// A quota of `quota` microseconds of CPU time in every `period`: the cores it keeps busy,
// rounded up (1.5 cores of time keep two threads going half the time each).
std::optional<unsigned> quota_cores(std::uint64_t quota, std::uint64_t period) noexcept;

// cgroup v2 cpu.max: "QUOTA PERIOD", or "max PERIOD" for no limit.
std::optional<unsigned> parse_cpu_max(std::string_view text) noexcept;

// The tightest CPU quota of the groups that bound the process, found as the memory budget
// finds its groups (cgroup v2 cpu.max, v1 cpu.cfs_quota_us and cpu.cfs_period_us) under
// `root` ("/" on a running system; tests give a folder laid out as /proc and /sys are).
std::optional<unsigned> read_group_quota(const std::string& root);

// The readings of the running system: the affinity of the calling thread, the groups under
// "/", and the environment.
CoreReadings system_core_readings();

}  // namespace tessary
