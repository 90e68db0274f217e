// The memory budget: what the process may still use before the system or its control group
// would end it, and the check that refuses work which would not fit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessary {

// Work refused before it started because its estimate exceeds the memory the process may use.
class NotEnoughMemory : public std::runtime_error {
public:
    NotEnoughMemory(std::uint64_t needed, std::uint64_t available);
    std::uint64_t needed() const noexcept { return needed_; }
    std::uint64_t available() const noexcept { return available_; }

private:
    std::uint64_t needed_;
    std::uint64_t available_;
};

// "not enough memory: the list needs about X GB and Y GB are available".
std::string not_enough_memory_message(std::uint64_t needed, std::uint64_t available);

// The system's and the control group's views of free memory; unknown parts stay empty.
struct MemoryReadings {
    std::optional<std::uint64_t> system_available;  // MemAvailable of /proc/meminfo
    std::optional<std::uint64_t> group_room;        // the tightest limit minus use, up the tree
};

// The smaller of the known readings; no limit when neither is known.
std::uint64_t usable_memory(const MemoryReadings& readings) noexcept;

// Reads the readings from the files under `root` ("/" on a running system; tests give a folder
// laid out as /proc and /sys are). The control group is found through proc/self/cgroup and
// proc/self/mountinfo, for cgroup v2 (memory.max, memory.current) and v1
// (memory.limit_in_bytes, memory.usage_in_bytes); each group from the process's own up to the
// mount's root counts, as a limit set on a parent bounds its children too. Page cache that the
// kernel would drop first (inactive_file of memory.stat) is not counted as used.
MemoryReadings read_memory_readings(const std::string& root);

// Parsers of the single files, for the reader above and for tests.
std::optional<std::uint64_t> parse_mem_available(std::string_view meminfo);
std::optional<std::uint64_t> parse_inactive_file(std::string_view memory_stat);

// Where the readings come from: the running system unless a test replaced it.
using MemoryProbe = std::function<MemoryReadings()>;
void set_memory_probe(MemoryProbe probe);  // an empty probe restores the system's
MemoryReadings current_memory_readings();

// Throws NotEnoughMemory when `needed` bytes exceed what the process may use now.
void require_memory(std::uint64_t needed);

// What an open of a file of `file_bytes` needs at its peak: measured on lists of many sizes
// and scripts, the peak stays within twice the file, plus a little for the program itself.
std::uint64_t open_memory_estimate(std::uint64_t file_bytes) noexcept;

// What an alteration switch needs for the altered counts of `distinct_words` stored distinct
// words of `distinct_bytes` bytes: their altered copies, counts, sources and the orders and
// search helpers built on them, measured at under 96 bytes a word on top of the words.
std::uint64_t alteration_memory_estimate(std::uint64_t distinct_bytes,
                                         std::uint64_t distinct_words) noexcept;

}  // namespace tessary
