// The two pattern rules' patterns: each compiled once from its field, matched through one
// matcher per part, with a time-out noted rather than thrown across the parts.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspect/list_rules.h"
#include "engine/inspect/word_pattern.h"

namespace tessary {

struct RulePatterns {
    class Matcher {
    public:
        Matcher() = default;
        explicit Matcher(WordPattern pattern) : pattern_(std::move(pattern)) {}
        Matcher(Matcher&& other) noexcept : pattern_(std::move(other.pattern_)) {}
        Matcher& operator=(Matcher&& other) noexcept {
            pattern_ = std::move(other.pattern_);
            matchers_.clear();
            timed_out_ = false;
            return *this;
        }

        // A matcher for each of `parts` parts.
        void prepare(unsigned parts);
        // Whether the pattern is found in `word`, matched by part `part`'s matcher. After a
        // time-out on any part, gives false at once: the rule is then taken back.
        bool found(std::string_view word, unsigned part);
        // Why the last run stopped: the time-out's message, or empty.
        std::string run_error() const;

    private:
        std::optional<WordPattern> pattern_;
        std::vector<PatternMatcher> matchers_;
        std::atomic<bool> timed_out_{false};
        mutable std::mutex error_lock_;
        std::string error_;
    };
    Matcher keep;
    Matcher drop;
};

// The patterns of the pattern rules that are on. An empty pattern or one that does not
// compile gives its field's message in `errors`.
RulePatterns compile_rule_patterns(const RuleSettings& settings, FieldErrors& errors);

}  // namespace tessary
