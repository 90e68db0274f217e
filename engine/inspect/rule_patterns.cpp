// The pattern rules' patterns, compiled from their fields, matched per part.
#include "engine/inspect/rule_patterns.h"

namespace tessary {
namespace {

// On failure the message goes to `error` and the matcher returned has no pattern; on success
// `error` is left as it was.
RulePatterns::Matcher compiled(std::string_view pattern, bool match_case, std::string& error) {
    if (pattern.empty()) {
        error = "Enter a pattern";
        return {};
    }
    try {
        return RulePatterns::Matcher(WordPattern(pattern, match_case));
    } catch (const PatternSyntaxError& e) {
        error = e.what();
    }
    return {};
}

}  // namespace

// Must run before found(), with `parts` above every part number used there, since found() indexes
// the matchers unchecked. It also clears the last run's time-out and message.
void RulePatterns::Matcher::prepare(unsigned parts) {
    matchers_.clear();
    timed_out_ = false;
    error_.clear();
    if (!pattern_) return;
    for (unsigned p = 0; p < parts; ++p) matchers_.push_back(pattern_->matcher());
}

bool RulePatterns::Matcher::found(std::string_view word, unsigned part) {
    // A relaxed load is enough because the flag only cuts work short; the message is read under
    // the lock.
    if (timed_out_.load(std::memory_order_relaxed)) return false;
    try {
        return matchers_[part].found(word);
    } catch (const PatternTimedOut& e) {
        const std::lock_guard<std::mutex> lock(error_lock_);
        // Several parts may time out at once; the exchange lets only the first store its message.
        if (!timed_out_.exchange(true)) error_ = e.what();
    }
    return false;
}

std::string RulePatterns::Matcher::run_error() const {
    const std::lock_guard<std::mutex> lock(error_lock_);
    return error_;
}

RulePatterns compile_rule_patterns(const RuleSettings& settings, FieldErrors& errors) {
    RulePatterns patterns;
    // The pattern of a rule that is off is not compiled, so a bad one reports no error.
    if (settings.is_on(RuleKind::Keep)) {
        patterns.keep = compiled(settings.keep_pattern, settings.keep_match_case,
                                 errors.of(RuleField::KeepPattern));
    }
    if (settings.is_on(RuleKind::Drop)) {
        patterns.drop = compiled(settings.drop_pattern, settings.drop_match_case,
                                 errors.of(RuleField::DropPattern));
    }
    return patterns;
}

}  // namespace tessary
