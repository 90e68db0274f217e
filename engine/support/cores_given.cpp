// The cores the program is given, from sched_getaffinity, the control groups' CPU quota and
// TESSARY_THREADS.
#include "engine/support/cores_given.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/support/control_groups.h"

namespace tessary {
namespace {

// Gathers up to four readings of how many cores the process may use and reduces them to one
// number. system_core_readings collects them; for the group quota it walks the folders of
// bounding_groups, where quota_in hands v2 text to parse_cpu_max and v1 numbers straight to
// quota_cores. A source that cannot be read or sets no limit gives an empty optional, which
// cores_given skips when it takes the minimum. kMostThreads bounds the requested count and the
// quota, but not the machine or affinity readings.
constexpr unsigned kMostThreads = 256;

std::optional<unsigned> affinity_cores() noexcept {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread. The call fails where the kernel's mask is larger than
    // cpu_set_t; the reading then stays empty and narrows nothing.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return std::nullopt;
    const int count = CPU_COUNT(&set);
    return count > 0 ? std::optional<unsigned>(static_cast<unsigned>(count)) : std::nullopt;
}

// The quota of one group's folder, if it sets one.
std::optional<unsigned> quota_in(const GroupFolder& folder) {
    if (folder.v2) {
        const auto text = read_text_file(folder.path + "/cpu.max");
        return text ? parse_cpu_max(*text) : std::nullopt;
    }
    const auto quota_text = read_text_file(folder.path + "/cpu.cfs_quota_us");
    const auto period_text = read_text_file(folder.path + "/cpu.cfs_period_us");
    if (!quota_text || !period_text) return std::nullopt;
    // No limit is -1, which is no whole number.
    const auto quota = parse_whole_number(*quota_text);
    const auto period = parse_whole_number(*period_text);
    if (!quota || !period) return std::nullopt;
    return quota_cores(*quota, *period);
}

}  // namespace

unsigned cores_given(const CoreReadings& readings) noexcept {
    unsigned cores = std::max(1U, readings.machine);
    for (const std::optional<unsigned>& reading :
         {readings.affinity, readings.group_quota, readings.requested}) {
        // A reading of 0 counts as 1, so the result stays at least 1. Machine 8, affinity 6 and
        // quota 2 give 2.
        if (reading) cores = std::min(cores, std::max(1U, *reading));
    }
    return cores;
}

std::optional<unsigned> parse_requested_threads(const char* text) noexcept {
    if (text == nullptr) return std::nullopt;
    unsigned value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    // stop != end refuses trailing characters, as in "8x" or "8 ". A number out of range is
    // refused, not clamped: 300 gives nothing rather than 256.
    if (error != std::errc() || stop != end || value < 1 || value > kMostThreads)
        return std::nullopt;
    return value;
}

std::optional<unsigned> quota_cores(std::uint64_t quota, std::uint64_t period) noexcept {
    if (period == 0) return std::nullopt;
    // Testing the remainder rounds up without a sum that could overflow: 150000 over 100000 is 1
    // plus 1, so 2. A quota of 0 is raised to 1 below.
    const std::uint64_t cores = quota / period + (quota % period != 0 ? 1 : 0);
    return static_cast<unsigned>(std::clamp<std::uint64_t>(cores, 1, kMostThreads));
}

std::optional<unsigned> parse_cpu_max(std::string_view text) noexcept {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto quota = parse_whole_number(text.substr(0, space));  // "max": no limit
    const auto period = parse_whole_number(text.substr(space + 1));
    if (!quota || !period) return std::nullopt;
    return quota_cores(*quota, *period);
}

std::optional<unsigned> read_group_quota(const std::string& root) {
    std::optional<unsigned> tightest;
    for (const GroupFolder& folder : bounding_groups(root == "/" ? std::string() : root, "cpu")) {
        // Starting from kMostThreads loses nothing, as quota_cores returns no more than that.
        if (const auto cores = quota_in(folder))
            tightest = std::min(tightest.value_or(kMostThreads), *cores);
    }
    return tightest;
}

CoreReadings system_core_readings() {
    CoreReadings readings;
    readings.machine = std::max(1U, std::thread::hardware_concurrency());
    readings.affinity = affinity_cores();
    readings.group_quota = read_group_quota("/");
    // The program never changes its own environment, so reading it races with nothing.
    readings.requested =
        parse_requested_threads(std::getenv("TESSARY_THREADS"));  // NOLINT(concurrency-mt-unsafe)
    return readings;
}

}  // namespace tessary
