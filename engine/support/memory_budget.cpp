// The memory budget: /proc/meminfo and the process's memory control group, read before large
// work so that it is refused with a message rather than ended by the out-of-memory killer.
#include "engine/support/memory_budget.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <utility>

#include "engine/support/control_groups.h"

namespace tessary {
namespace {

// Compares what a piece of work needs with what the process may still use. require_memory takes
// its readings from the installed probe or, without one, from the files under "/", reduces them
// with usable_memory and throws NotEnoughMemory when the need is larger. The files supply
// MemAvailable and, for each bounding group, its limit minus its use. A missing figure stays empty
// and counts as kNoLimit, so it refuses nothing. The estimate functions are plain arithmetic on
// sizes and check nothing themselves.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
// cgroup v1 writes "no limit" as the largest page-aligned signed 64-bit number.
constexpr std::uint64_t kV1Unlimited = std::uint64_t{1} << 62;

// The value of the line "name value[ kB]" of a /proc or memory.stat style file.
std::optional<std::uint64_t> field_value(std::string_view text, std::string_view name,
                                         std::uint64_t unit) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // The last line may lack its line end.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(name)) continue;
        line.remove_prefix(name.size());
        if (line.starts_with(':')) line.remove_prefix(1);
        // A blank must follow the name and its optional colon; otherwise the name is only the
        // start of a longer one, and the search goes on with the next line.
        if (line.empty() || (line.front() != ' ' && line.front() != '\t')) continue;
        line.remove_prefix(line.find_first_not_of(" \t"));
        // Cuts off the unit: "MemAvailable: 2048 kB" leaves "2048", which a unit of 1024 turns
        // into 2097152 bytes.
        line = line.substr(0, line.find(' '));
        if (const auto value = parse_whole_number(line)) return *value * unit;
        return std::nullopt;
    }
    return std::nullopt;
}

// The room under the group at `dir`: its limit minus what it uses, page cache it would drop
// first not counted; nothing when it has no limit.
std::optional<std::uint64_t> room_in(const std::string& dir, bool v2) {
    const auto limit_text = read_text_file(dir + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
    const auto usage_text =
        read_text_file(dir + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
    if (!limit_text || !usage_text) return std::nullopt;
    const std::optional<std::uint64_t> limit = parse_whole_number(*limit_text);  // "max": no limit
    const std::optional<std::uint64_t> usage = parse_whole_number(*usage_text);
    // In v2 "max" fails to parse, but v1 writes a real number for no limit, so it has to be caught
    // by its size.
    if (!limit || !usage || (!v2 && *limit >= kV1Unlimited)) return std::nullopt;
    std::uint64_t used = *usage;
    if (const auto stat = read_text_file(dir + "/memory.stat")) {
        const auto cache = parse_inactive_file(*stat);
        // The files are read one after another, so the cache figure may exceed the usage; the min
        // keeps the unsigned subtraction from wrapping.
        if (cache) used -= std::min(used, *cache);
    }
    // Usage at or over the limit gives 0, not a wrapped huge number. A limit of 1000 with 900
    // used, 300 of it inactive cache, leaves 400.
    return *limit > used ? *limit - used : 0;
}

std::optional<std::uint64_t> group_room(const std::string& root) {
    std::optional<std::uint64_t> tightest;
    for (const GroupFolder& folder : bounding_groups(root, "memory")) {
        // Groups without a limit are skipped. If none has one the result is empty, which differs
        // from 0, a group that is full.
        if (const auto room = room_in(folder.path, folder.v2))
            tightest = std::min(tightest.value_or(kNoLimit), *room);
    }
    return tightest;
}

// Guards g_probe, which may be replaced on one thread while another takes readings.
std::mutex g_probe_mutex;
MemoryProbe g_probe;

std::string gigabytes(std::uint64_t bytes) {
    const double gb = static_cast<double>(bytes) / 1e9;
    char text[32];
    // Sizes under 1 GB get a second decimal, so 50000000 bytes read "0.05" and not "0.1".
    std::snprintf(text, sizeof text, gb >= 1.0 ? "%.1f" : "%.2f", gb);
    return text;
}

}  // namespace

NotEnoughMemory::NotEnoughMemory(std::uint64_t needed, std::uint64_t available)
    : std::runtime_error(not_enough_memory_message(needed, available)),
      needed_(needed),
      available_(available) {}

std::string not_enough_memory_message(std::uint64_t needed, std::uint64_t available) {
    return "not enough memory: the list needs about " + gigabytes(needed) + " GB and " +
           gigabytes(available) + " GB are available";
}

std::uint64_t usable_memory(const MemoryReadings& readings) noexcept {
    return std::min(readings.system_available.value_or(kNoLimit),
                    readings.group_room.value_or(kNoLimit));
}

std::optional<std::uint64_t> parse_mem_available(std::string_view meminfo) {
    return field_value(meminfo, "MemAvailable", 1024);
}

// The total has to be tried first: a v1 file holds both lines, and the plain one leaves out the
// child groups that the usage figure includes.
std::optional<std::uint64_t> parse_inactive_file(std::string_view memory_stat) {
    // v1 names the whole hierarchy's figure total_inactive_file, v2 only inactive_file.
    if (const auto total = field_value(memory_stat, "total_inactive_file", 1)) return total;
    return field_value(memory_stat, "inactive_file", 1);
}

MemoryReadings read_memory_readings(const std::string& root) {
    // The paths appended below begin with a slash, so "/" becomes empty.
    const std::string base = root == "/" ? std::string() : root;
    MemoryReadings readings;
    if (const auto meminfo = read_text_file(base + "/proc/meminfo"))
        readings.system_available = parse_mem_available(*meminfo);
    readings.group_room = group_room(base);
    return readings;
}

void set_memory_probe(MemoryProbe probe) {
    const std::lock_guard lock(g_probe_mutex);
    g_probe = std::move(probe);
}

MemoryReadings current_memory_readings() {
    {
        const std::lock_guard lock(g_probe_mutex);
        // The probe runs with the mutex held, so it must not call set_memory_probe or
        // current_memory_readings. The system's files are read after the lock is released.
        if (g_probe) return g_probe();
    }
    return read_memory_readings("/");
}

void require_memory(std::uint64_t needed) {
    const std::uint64_t available = usable_memory(current_memory_readings());
    // A need equal to the available bytes passes. Nothing is reserved: the answer holds only for
    // the moment of the reading.
    if (needed > available) throw NotEnoughMemory(needed, available);
}

std::uint64_t open_memory_estimate(std::uint64_t file_bytes) noexcept {
    constexpr std::uint64_t kProgramRoom = std::uint64_t{16} << 20;
    // A file of 100000000 bytes gives 200000000 + 16777216 = 216777216.
    return 2 * file_bytes + kProgramRoom;
}

std::uint64_t alteration_memory_estimate(std::uint64_t distinct_bytes,
                                         std::uint64_t distinct_words) noexcept {
    return 2 * distinct_bytes + 96 * distinct_words;
}

namespace {
constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
}  // namespace

std::uint64_t count_memory_estimate(std::uint64_t words) noexcept {
    // 5000000 words give 70000000 + 8388608 = 78388608 bytes.
    return 14 * words + 8 * kMegabyte;
}

std::uint64_t similar_letters_memory_estimate(std::uint64_t rows, std::uint64_t bytes) noexcept {
    return 12 * rows + bytes + 4 * kMegabyte;
}

std::uint64_t similar_slips_memory_estimate(std::uint64_t rows, std::uint64_t bytes) noexcept {
    // The fixed part covers one pass, so it does not grow with the rows.
    return 48 * rows + 2 * bytes + 16 * kMegabyte;
}

std::uint64_t statistics_memory_estimate(std::uint64_t rows) noexcept {
    return 44 * rows + 4 * kMegabyte;
}

std::uint64_t comparison_memory_estimate(std::uint64_t rows, std::uint64_t bytes,
                                         bool match_case) noexcept {
    const std::uint64_t exact = 24 * rows + bytes + 4 * kMegabyte;
    // Ignoring case adds the lower-cased copies: 1000000 rows of 9000000 bytes need 37194304 with
    // match_case and 21000000 more without.
    return match_case ? exact : exact + 12 * rows + bytes;
}

std::uint64_t compare_action_memory_estimate(std::uint64_t list_words,
                                             std::uint64_t removed_occurrences,
                                             std::uint64_t added_words,
                                             std::uint64_t added_bytes) noexcept {
    // Unused parts are passed as 0 and drop out: removing 500000 from 1000000 words gives 14000000
    // + 4000000 + 8388608 = 26388608.
    return 14 * list_words + 8 * removed_occurrences + 24 * added_words + added_bytes +
           8 * kMegabyte;
}

}  // namespace tessary
