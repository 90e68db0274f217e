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

// What counting the distinct words of a list of `words` words needs on top of the list (its
// hash shards, records and counted words), for a reference read after its file: 14 bytes a
// word and 8 MB (measured 11 to 13 bytes a word on lists of 5 and 10 million words).
std::uint64_t count_memory_estimate(std::uint64_t words) noexcept;

// What the Inspect tools need on top of the open list, measured with peak RSS on lists of
// 2.5, 5 and 10 million words (about 0.4, 0.8 and 1.6 million distinct words of 9 bytes) and
// rounded up by a fifth to a third. `rows` and `bytes` are the distinct words a tool reads and
// their bytes; the figures in brackets are those measured per distinct word.
//   Similar Words, Same Letters: keys and groups, 12 bytes a row and the words' bytes once
//     (measured 19 to 23 bytes a row);
//   Similar Words, One Slip Apart: the deletion index in passes and the pairs, 48 bytes a row,
//     the words' bytes twice and 16 MB for a pass (measured 55 to 76);
//   Statistics: records, the prefix sort and the histogram, 44 bytes a row (measured 37 to 39).
std::uint64_t similar_letters_memory_estimate(std::uint64_t rows, std::uint64_t bytes) noexcept;
std::uint64_t similar_slips_memory_estimate(std::uint64_t rows, std::uint64_t bytes) noexcept;
std::uint64_t statistics_memory_estimate(std::uint64_t rows) noexcept;

// Compare Lists, with `rows` and `bytes` the distinct words of both lists together: their key
// table and the three parts, 24 bytes a word and the bytes once; without Match Case their
// lower-cased copies, 12 bytes a word and the bytes once more (measured 26 and 41 bytes a
// word, bytes included).
std::uint64_t comparison_memory_estimate(std::uint64_t rows, std::uint64_t bytes,
                                         bool match_case) noexcept;

// A Compare Lists action on a stored list of `list_words` words that removes
// `removed_occurrences` of them or appends `added_words` distinct words of `added_bytes` bytes:
// the edit's record of positions and words, and the refresh after it (the counted words copied
// while a table still shows them). 14 bytes a stored word, 8 a removed one, 24 an added one
// and its bytes (measured 9 to 13 bytes a stored word when half of them go, 17 when all do).
std::uint64_t compare_action_memory_estimate(std::uint64_t list_words,
                                             std::uint64_t removed_occurrences,
                                             std::uint64_t added_words,
                                             std::uint64_t added_bytes) noexcept;

}  // namespace tessary
