// Rules: the rules a list's words must meet (length, count, patterns, prefix- and suffix-free,
// two slips apart, unique prefix, size), applied in a fixed order to the words a table shows,
// with what each rule took, what remains, and the figures of what remains.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class WordTable;

// The rules, in the order they act; each acts on the words the rules before it left.
enum class RuleKind : std::uint8_t {
    Length,        // its length in code points is from A to B
    Count,         // its count is at least N
    Keep,          // a pattern is found in it
    Drop,          // a pattern is not found in it
    NoPrefix,      // it is not a proper prefix of another word still there
    NoSuffix,      // it is not a proper suffix of another word still there
    TwoSlips,      // no word kept before it in the priority order is one slip apart from it
    UniquePrefix,  // no word kept before it has the same first K code points
    Top,           // it is among the first N words in the priority order
};
inline constexpr std::size_t kRuleKinds = 9;

// "length", "count", "keep", "drop", "no-prefix", "no-suffix", "two-slips", "unique-prefix",
// "top".
std::string_view rule_name(RuleKind kind);

// The fields of a rule that can hold a bad value.
enum class RuleField : std::uint8_t {
    LengthFrom,
    LengthTo,
    Count,
    KeepPattern,
    DropPattern,
    PrefixLength,
    TopWords,
};
inline constexpr std::size_t kRuleFields = 7;

// The rules as the user set them: which are on, and their fields as typed.
struct RuleSettings {
    std::array<bool, kRuleKinds> on{};
    std::string length_from;  // either bound may be empty
    std::string length_to;
    std::string min_count;
    std::string keep_pattern;
    bool keep_match_case = false;
    std::string drop_pattern;
    bool drop_match_case = false;
    std::string prefix_length;  // K
    std::string top_words;      // N
    friend bool operator==(const RuleSettings&, const RuleSettings&) = default;

    bool is_on(RuleKind kind) const noexcept { return on[static_cast<std::size_t>(kind)]; }
    void set_on(RuleKind kind, bool value = true) noexcept {
        on[static_cast<std::size_t>(kind)] = value;
    }
};

// The message for a bad field; empty when the field is good or its rule is off.
struct FieldErrors {
    std::array<std::string, kRuleFields> messages;
    const std::string& of(RuleField field) const {
        return messages[static_cast<std::size_t>(field)];
    }
    std::string& of(RuleField field) { return messages[static_cast<std::size_t>(field)]; }
    bool any() const;
};

// The number fields of the rules that are on, checked: a bad one gives its message. A pattern
// is checked when it is compiled, in evaluate_rules.
FieldErrors check_rule_fields(const RuleSettings& settings);

// What one rule took, among the words the rules before it left.
struct RuleOutcome {
    bool on = false;
    std::size_t words = 0;
    std::uint64_t occurrences = 0;
    // Why the rule took nothing: a bad field or a pattern that ran too long. Empty otherwise.
    std::string error;
};

// The figures that passphrase makers check, for the words that remain (none when no word
// remains).
struct PassphraseFigures {
    double bits_per_word = 0;  // log2 of the number of words
    double mean_length = 0;    // code points, over the distinct words
    std::uint64_t shortest = 0;
    double bits_per_character = 0;           // bits per word / mean length
    double bits_per_shortest_character = 0;  // bits per word / shortest length
    bool clears_brute_force = false;         // 26 ^ shortest >= words
};

struct RulesResult {
    std::array<RuleOutcome, kRuleKinds> rules;
    FieldErrors field_errors;
    // Per table row: 0 when it remains, else 1 + the RuleKind that took it.
    std::vector<std::uint8_t> taken_by;
    std::size_t remaining_words = 0;
    std::uint64_t remaining_occurrences = 0;
    std::optional<PassphraseFigures> figures;  // none when no word remains
    bool stopped = false;                      // given up because the work went stale

    const RuleOutcome& of(RuleKind kind) const { return rules[static_cast<std::size_t>(kind)]; }
    std::size_t taken_words() const;
};

struct RulesRun {
    unsigned threads = 1;
    // The table's rows already stand in the Word order ascending (its Word sort), so that the
    // priority order needs no sort by word.
    bool rows_in_word_order = false;
    const std::atomic<bool>* stale = nullptr;  // when set, the evaluation gives up early
};

// The parts worth using for a table of `rows` rows (the part policy of parallel_tasks).
unsigned rules_threads(std::size_t rows);

// The memory the evaluation of `settings` on `table` needs at most, in bytes.
std::uint64_t rules_memory_estimate(const WordTable& table, const RuleSettings& settings);

// Every rule that is on, in order, on the rows of `table`. Throws NotEnoughMemory, before any
// work, when the estimate exceeds what the process may use.
RulesResult evaluate_rules(const WordTable& table, const RuleSettings& settings,
                           const RulesRun& run = {});

// The figures of `words` distinct words (at least one) whose lengths add up to
// `total_length`, the shortest of `shortest` code points.
PassphraseFigures passphrase_figures(std::size_t words, std::uint64_t total_length,
                                     std::uint64_t shortest);

}  // namespace tessary
