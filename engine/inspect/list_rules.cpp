// Rules: the fields checked, then each rule that is on applied in order to the rows still there.
// The priority order and the byte orders are built once, when a rule first needs them.
#include "engine/inspect/list_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/inspect/rule_orders.h"
#include "engine/inspect/rule_patterns.h"
#include "engine/inspect/slip_pairs.h"
#include "engine/support/memory_budget.h"
#include "engine/support/parallel_tasks.h"
#include "engine/table/word_table_cache.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

constexpr std::size_t kMinRowsPerPart = 20'000;

// A whole number as typed: digits, with spaces around and thousands commas allowed.
std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
    std::uint64_t value = 0;
    bool digits = false;
    std::size_t begin = text.find_first_not_of(' ');
    std::size_t end = text.find_last_not_of(' ');
    if (begin == std::string_view::npos) return std::nullopt;
    for (std::size_t i = begin; i <= end; ++i) {
        const char c = text[i];
        if (c == ',' && digits) continue;
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
        digits = true;
    }
    return value;
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(' ') == text.npos;
}

constexpr const char* kNotANumber = "Not a number";
constexpr const char* kNoNumber = "Enter a number";
constexpr const char* kZero = "Must be at least 1";

// A field that must hold a number; `least` is the smallest value it may take.
std::optional<std::uint64_t> required_number(std::string_view text, std::uint64_t least,
                                             std::string& error) {
    if (is_blank(text)) {
        error = kNoNumber;
        return std::nullopt;
    }
    const std::optional<std::uint64_t> value = parse_whole_number(text);
    if (!value) {
        error = kNotANumber;
    } else if (*value < least) {
        error = kZero;
    }
    return error.empty() ? value : std::nullopt;
}

// A bound that may be left empty.
std::optional<std::uint64_t> optional_bound(std::string_view text, std::string& error) {
    if (is_blank(text)) return std::nullopt;
    const std::optional<std::uint64_t> value = parse_whole_number(text);
    if (!value) error = kNotANumber;
    return value;
}

// The checked numbers of the rules that are on.
struct RuleNumbers {
    std::optional<std::uint64_t> length_from, length_to, min_count, prefix_length, top_words;
};

RuleNumbers read_numbers(const RuleSettings& s, FieldErrors& errors) {
    RuleNumbers n;
    if (s.is_on(RuleKind::Length)) {
        n.length_from = optional_bound(s.length_from, errors.of(RuleField::LengthFrom));
        n.length_to = optional_bound(s.length_to, errors.of(RuleField::LengthTo));
        if (n.length_from && n.length_to && *n.length_from > *n.length_to)
            errors.of(RuleField::LengthFrom) = "Above the upper bound";
    }
    if (s.is_on(RuleKind::Count))
        n.min_count = required_number(s.min_count, 0, errors.of(RuleField::Count));
    if (s.is_on(RuleKind::UniquePrefix))
        n.prefix_length = required_number(s.prefix_length, 1, errors.of(RuleField::PrefixLength));
    if (s.is_on(RuleKind::Top))
        n.top_words = required_number(s.top_words, 1, errors.of(RuleField::TopWords));
    return n;
}

// The fields whose errors stop each rule.
std::vector<RuleField> fields_of(RuleKind kind) {
    switch (kind) {
        case RuleKind::Length:
            return {RuleField::LengthFrom, RuleField::LengthTo};
        case RuleKind::Count:
            return {RuleField::Count};
        case RuleKind::Keep:
            return {RuleField::KeepPattern};
        case RuleKind::Drop:
            return {RuleField::DropPattern};
        case RuleKind::UniquePrefix:
            return {RuleField::PrefixLength};
        case RuleKind::Top:
            return {RuleField::TopWords};
        default:
            return {};
    }
}

// The byte length of the first `points` code points of `word` (all of it when shorter), and
// whether the word has that many.
std::pair<std::size_t, bool> leading_code_points(std::string_view word, std::uint64_t points) {
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (is_continuation_byte(word[i])) continue;
        if (seen == points) return {i, true};
        ++seen;
    }
    return {word.size(), seen == points};
}

class Evaluation {
public:
    Evaluation(const WordTable& table, const RuleSettings& settings, const RulesRun& run,
               RulesResult& result)
        : table_(table), settings_(settings), run_(run), result_(result) {
        run_.threads = std::max(1u, run.threads);
    }

    void evaluate() {
        result_.taken_by.assign(table_.row_count(), 0);
        alive_.resize(table_.row_count());
        for (std::size_t r = 0; r < alive_.size(); ++r) alive_[r] = static_cast<std::uint32_t>(r);
        const RuleNumbers numbers = read_numbers(settings_, result_.field_errors);
        patterns_ = compile_rule_patterns(settings_, result_.field_errors);
        for (std::size_t k = 0; k < kRuleKinds; ++k) {
            const auto kind = static_cast<RuleKind>(k);
            RuleOutcome& outcome = result_.rules[k];
            outcome.on = settings_.is_on(kind);
            if (!outcome.on || stale()) continue;
            if (const std::string error = field_error(kind); !error.empty()) {
                outcome.error = error;
                continue;
            }
            apply(kind, numbers);
        }
        if (stale()) {
            result_.stopped = true;
            return;
        }
        finish();
    }

private:
    bool stale() const {
        return run_.stale != nullptr && run_.stale->load(std::memory_order_relaxed);
    }

    std::string field_error(RuleKind kind) const {
        for (const RuleField field : fields_of(kind)) {
            if (!result_.field_errors.of(field).empty()) return result_.field_errors.of(field);
        }
        return {};
    }

    void apply(RuleKind kind, const RuleNumbers& n) {
        switch (kind) {
            case RuleKind::Length:
                return take_unless(kind, [&](std::uint32_t row, unsigned) {
                    const std::uint64_t length = table_.row(row).length;
                    return (!n.length_from || length >= *n.length_from) &&
                           (!n.length_to || length <= *n.length_to);
                });
            case RuleKind::Count:
                return take_unless(kind, [&](std::uint32_t row, unsigned) {
                    return table_.count(row) >= *n.min_count;
                });
            case RuleKind::Keep:
            case RuleKind::Drop:
                return apply_pattern(kind);
            case RuleKind::NoPrefix:
                return take_sorted_neighbours(kind, false);
            case RuleKind::NoSuffix:
                return take_sorted_neighbours(kind, true);
            case RuleKind::TwoSlips:
                return take_slips();
            case RuleKind::UniquePrefix:
                return take_shared_prefixes(*n.prefix_length);
            case RuleKind::Top:
                return take_beyond(*n.top_words);
        }
    }

    // Takes the rows still there for which `keeps(row, part)` is false, the rows split into
    // parts that are judged at once.
    template <typename Keeps>
    void take_unless(RuleKind kind, Keeps&& keeps) {
        std::vector<std::uint8_t> taken(alive_.size(), 0);
        const std::size_t parts =
            std::min<std::size_t>(run_.threads, parts_for(alive_.size(), kMinRowsPerPart));
        run_tasks(parts, [&](std::size_t p) {
            const std::size_t end = alive_.size() * (p + 1) / parts;
            for (std::size_t i = alive_.size() * p / parts; i < end; ++i) {
                if ((i & 0xFFF) == 0 && stale()) return;
                taken[i] = !keeps(alive_[i], static_cast<unsigned>(p));
            }
        });
        take_marked(kind, taken);
    }

    // Takes alive_[i] for each i marked.
    void take_marked(RuleKind kind, const std::vector<std::uint8_t>& taken) {
        RuleOutcome& outcome = result_.rules[static_cast<std::size_t>(kind)];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < alive_.size(); ++i) {
            const std::uint32_t row = alive_[i];
            if (!taken[i]) {
                alive_[kept++] = row;
                continue;
            }
            result_.taken_by[row] = static_cast<std::uint8_t>(1 + static_cast<unsigned>(kind));
            ++outcome.words;
            outcome.occurrences += table_.count(row);
        }
        alive_.resize(kept);
    }

    void apply_pattern(RuleKind kind) {
        const bool keep = kind == RuleKind::Keep;
        RulePatterns::Matcher& matcher = keep ? patterns_.keep : patterns_.drop;
        matcher.prepare(run_.threads);
        take_unless(kind, [&](std::uint32_t row, unsigned part) {
            return matcher.found(table_.word(row), part) == keep;
        });
        if (std::string error = matcher.run_error(); !error.empty()) {
            // A pattern that ran too long stops its rule: it takes nothing.
            undo_rule(kind);
            result_.rules[static_cast<std::size_t>(kind)].error = std::move(error);
        }
    }

    // Puts the rows a rule took back among those still there.
    void undo_rule(RuleKind kind) {
        const auto mark = static_cast<std::uint8_t>(1 + static_cast<unsigned>(kind));
        for (std::size_t row = 0; row < result_.taken_by.size(); ++row) {
            if (result_.taken_by[row] != mark) continue;
            result_.taken_by[row] = 0;
            alive_.push_back(static_cast<std::uint32_t>(row));
        }
        std::sort(alive_.begin(), alive_.end());
        RuleOutcome& outcome = result_.rules[static_cast<std::size_t>(kind)];
        outcome = RuleOutcome{};
        outcome.on = true;
    }

    // Rules 5 and 6: in byte order (of the reversed bytes for suffixes) the words that start
    // with a word follow it at once, so each word needs a look at the next one only.
    void take_sorted_neighbours(RuleKind kind, bool suffixes) {
        const std::vector<std::uint32_t> sorted =
            sorted_alive(suffixes ? ByteOrder::Reversed : ByteOrder::Forward);
        const std::vector<std::string_view>& word = words();
        std::vector<std::uint8_t> taken_row(table_.row_count(), 0);
        const std::size_t parts = part_count(sorted.size());
        run_tasks(parts, [&](std::size_t p) {
            const std::size_t end = std::min(sorted.size() * (p + 1) / parts, sorted.size() - 1);
            for (std::size_t i = sorted.size() * p / parts; i < end; ++i) {
                const std::string_view w = word[sorted[i]];
                const std::string_view next = word[sorted[i + 1]];
                taken_row[sorted[i]] = suffixes ? next.ends_with(w) : next.starts_with(w);
            }
        });
        take_rows(kind, taken_row);
    }

    // Every row's word, looked up once: the table finds a row's word through its order.
    const std::vector<std::string_view>& words() {
        if (words_.size() != table_.row_count()) {
            words_.resize(table_.row_count());
            const std::size_t parts = part_count(words_.size());
            run_tasks(parts, [&](std::size_t p) {
                const std::size_t end = words_.size() * (p + 1) / parts;
                for (std::size_t r = words_.size() * p / parts; r < end; ++r)
                    words_[r] = table_.word(r);
            });
        }
        return words_;
    }

    // Takes the rows marked in a per-row array.
    void take_rows(RuleKind kind, const std::vector<std::uint8_t>& taken_row) {
        std::vector<std::uint8_t> taken(alive_.size());
        for (std::size_t i = 0; i < alive_.size(); ++i) taken[i] = taken_row[alive_[i]];
        take_marked(kind, taken);
    }

    // The rows still there in a byte order; the forward one is kept for a later rule.
    std::vector<std::uint32_t> sorted_alive(ByteOrder order) {
        if (order == ByteOrder::Forward && !forward_sorted_.empty()) {
            std::erase_if(forward_sorted_,
                          [&](std::uint32_t row) { return result_.taken_by[row] != 0; });
            return forward_sorted_;
        }
        std::vector<std::uint32_t> sorted =
            sort_rows_by_bytes(words(), alive_, order, run_.threads);
        if (order == ByteOrder::Forward) forward_sorted_ = sorted;
        return sorted;
    }

    const std::vector<std::uint32_t>& priority() {
        if (priority_.empty() && table_.row_count() > 0) {
            priority_ = priority_order(table_, run_.threads, run_.rows_in_word_order);
            place_.resize(table_.row_count());
            for (std::size_t i = 0; i < priority_.size(); ++i)
                place_[priority_[i]] = static_cast<std::uint32_t>(i);
        }
        return priority_;
    }

    // Rule 7: greedy in the priority order over the slip pairs among the rows still there.
    void take_slips() {
        const std::vector<std::uint64_t> pairs = find_slip_pairs(
            table_, alive_,
            {.threads = run_.threads, .pass_entries = std::size_t{4} << 20, .stale = run_.stale});
        if (stale()) return;
        const SlipNeighbours neighbours(table_.row_count(), pairs);
        std::vector<std::uint8_t> kept(table_.row_count(), 0);
        std::vector<std::uint8_t> taken_row(table_.row_count(), 0);
        for (const std::uint32_t row : priority()) {
            if (result_.taken_by[row] != 0) continue;
            bool near_kept = false;
            for (const std::uint32_t other : neighbours.of(row))
                near_kept = near_kept || kept[other];
            (near_kept ? taken_row : kept)[row] = 1;
        }
        take_rows(RuleKind::TwoSlips, taken_row);
    }

    // Rule 8: words with the same first K code points stand together in byte order; of each
    // such run the first in the priority order stays. A word shorter than K is alone in its
    // run, as no other word has its whole self as its first K code points.
    void take_shared_prefixes(std::uint64_t k) {
        const std::vector<std::uint32_t> sorted = sorted_alive(ByteOrder::Forward);
        const std::vector<std::string_view>& word = words();
        priority();
        std::vector<std::uint8_t> taken_row(table_.row_count(), 0);
        for (std::size_t i = 0; i < sorted.size();) {
            const auto [bytes, long_enough] = leading_code_points(word[sorted[i]], k);
            const std::string_view head = word[sorted[i]].substr(0, bytes);
            std::size_t j = i + 1;
            if (long_enough) {
                while (j < sorted.size() && word[sorted[j]].starts_with(head)) ++j;
            }
            std::size_t first = i;
            for (std::size_t m = i + 1; m < j; ++m) {
                if (place_[sorted[m]] < place_[sorted[first]]) first = m;
            }
            for (std::size_t m = i; m < j; ++m) taken_row[sorted[m]] = m != first;
            i = j;
        }
        take_rows(RuleKind::UniquePrefix, taken_row);
    }

    // Rule 9: the rows still there beyond the first N in the priority order.
    void take_beyond(std::uint64_t n) {
        std::vector<std::uint8_t> taken_row(table_.row_count(), 0);
        std::uint64_t seen = 0;
        for (const std::uint32_t row : priority()) {
            if (result_.taken_by[row] == 0) taken_row[row] = ++seen > n;
        }
        take_rows(RuleKind::Top, taken_row);
    }

    // The totals and figures of the rows that remain, summed in parts.
    void finish() {
        struct Sums {
            std::uint64_t occurrences = 0, lengths = 0;
            std::uint64_t shortest = std::numeric_limits<std::uint64_t>::max();
        };
        const std::size_t parts = part_count(alive_.size());
        std::vector<Sums> sums(parts);
        run_tasks(parts, [&](std::size_t p) {
            Sums& s = sums[p];
            const std::size_t end = alive_.size() * (p + 1) / parts;
            for (std::size_t i = alive_.size() * p / parts; i < end; ++i) {
                const WordRow r = table_.row(alive_[i]);
                s.occurrences += r.count;
                s.lengths += r.length;
                s.shortest = std::min(s.shortest, r.length);
            }
        });
        Sums all;
        for (const Sums& s : sums) {
            all.occurrences += s.occurrences;
            all.lengths += s.lengths;
            all.shortest = std::min(all.shortest, s.shortest);
        }
        result_.remaining_words = alive_.size();
        result_.remaining_occurrences = all.occurrences;
        if (!alive_.empty())
            result_.figures = passphrase_figures(alive_.size(), all.lengths, all.shortest);
    }

    std::size_t part_count(std::size_t rows) const {
        return std::min<std::size_t>(run_.threads, parts_for(rows, kMinRowsPerPart));
    }

    const WordTable& table_;
    const RuleSettings& settings_;
    RulesRun run_;
    RulesResult& result_;
    RulePatterns patterns_;
    std::vector<std::string_view> words_;        // per row, once asked for
    std::vector<std::uint32_t> alive_;           // rows still there, ascending
    std::vector<std::uint32_t> forward_sorted_;  // rows in byte order, once built
    std::vector<std::uint32_t> priority_;        // every row in the priority order
    std::vector<std::uint32_t> place_;           // per row, its place in priority_
};

}  // namespace

std::string_view rule_name(RuleKind kind) {
    static constexpr std::array<std::string_view, kRuleKinds> kNames = {
        "length",    "count",     "keep",          "drop", "no-prefix",
        "no-suffix", "two-slips", "unique-prefix", "top"};
    return kNames[static_cast<std::size_t>(kind)];
}

bool FieldErrors::any() const {
    return std::any_of(messages.begin(), messages.end(),
                       [](const std::string& m) { return !m.empty(); });
}

FieldErrors check_rule_fields(const RuleSettings& settings) {
    FieldErrors errors;
    read_numbers(settings, errors);
    return errors;
}

std::size_t RulesResult::taken_words() const {
    std::size_t words = 0;
    for (const RuleOutcome& rule : rules) words += rule.words;
    return words;
}

PassphraseFigures passphrase_figures(std::size_t words, std::uint64_t total_length,
                                     std::uint64_t shortest) {
    PassphraseFigures f;
    f.bits_per_word = std::log2(static_cast<double>(words));
    f.mean_length = static_cast<double>(total_length) / static_cast<double>(words);
    f.shortest = shortest;
    if (f.mean_length > 0) f.bits_per_character = f.bits_per_word / f.mean_length;
    if (shortest > 0)
        f.bits_per_shortest_character = f.bits_per_word / static_cast<double>(shortest);
    // 26 ^ shortest >= words, in whole numbers: the product stops once it is large enough.
    std::uint64_t power = 1;
    for (std::uint64_t i = 0; i < shortest && power < words; ++i) power *= 26;
    f.clears_brute_force = power >= words;
    return f;
}

unsigned rules_threads(std::size_t rows) {
    return static_cast<unsigned>(parts_for(rows, kMinRowsPerPart));
}

std::uint64_t rules_memory_estimate(const WordTable& table, const RuleSettings& settings) {
    const std::uint64_t rows = table.row_count();
    // Per row: the marks, the rows still there, each row's word, a byte order with its heads,
    // the priority order with its places and its sort, and the copy of the words (with their
    // sort keys) that the Word order sorts when the table is not in it.
    std::uint64_t bytes = rows * 160;
    if (settings.is_on(RuleKind::TwoSlips)) {
        // The index is searched in passes of a bounded size; the pairs and their neighbour
        // lists grow with the rows.
        bytes += (std::uint64_t{4} << 20) * 8 * 2 + rows * 40;
    }
    return bytes;
}

RulesResult evaluate_rules(const WordTable& table, const RuleSettings& settings,
                           const RulesRun& run) {
    require_memory(rules_memory_estimate(table, settings));
    RulesResult result;
    Evaluation(table, settings, run, result).evaluate();
    return result;
}

}  // namespace tessary
