// WordPattern: an ICU regular expression over UTF-8 words, compiled once, with one matcher per
// thread that finds the pattern in a word or replaces every match in it, under a time limit.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct URegularExpression;

namespace tessary {

// A pattern that does not compile. `icu_message` is ICU's name of the error
// ("U_REGEX_MISSING_CLOSE_BRACKET"); `line` and `offset` place it as ICU reports it: the line of
// the pattern, from 1, and the code point in that line at which ICU saw the error, from 1 (the
// last one when the pattern ended too soon). what() says all three.
class PatternSyntaxError : public std::runtime_error {
public:
    PatternSyntaxError(std::string icu_message, int line, int offset);
    const std::string& icu_message() const noexcept { return icu_message_; }
    int line() const noexcept { return line_; }
    int offset() const noexcept { return offset_; }

private:
    std::string icu_message_;
    int line_;
    int offset_;
};

// A match that ran past the pattern's time limit on one word (ICU's U_REGEX_TIME_OUT): the
// work that met it should stop and say so. what() names the word.
class PatternTimedOut : public std::runtime_error {
public:
    explicit PatternTimedOut(std::string_view word);
    const std::string& word() const noexcept { return word_; }

private:
    std::string word_;
};

// A replacement that ICU refused for this pattern, such as `$3` with two groups or a `$` that
// names no group; found only when a word matches. what() gives ICU's name of the error.
class PatternReplacementError : public std::runtime_error {
public:
    explicit PatternReplacementError(const std::string& icu_message);
};

class PatternMatcher;

// A compiled pattern. It is immutable and may be shared between threads; each thread matches
// through a PatternMatcher of its own.
class WordPattern {
public:
    // ICU's time limit, in its steps (each about ten thousand steps of the match engine, some
    // milliseconds on a slow pattern), per word: far beyond any sensible pattern on a word,
    // short enough that a runaway one is caught at once.
    static constexpr std::int32_t kDefaultTimeLimit = 300;

    // Compiles `pattern` (UTF-8); with `match_case` false, letters match without regard to
    // case (UREGEX_CASE_INSENSITIVE). Throws PatternSyntaxError when it does not compile.
    WordPattern(std::string_view pattern, bool match_case,
                std::int32_t time_limit = kDefaultTimeLimit);
    ~WordPattern();
    WordPattern(WordPattern&&) noexcept;
    WordPattern& operator=(WordPattern&&) noexcept;

    const std::string& source() const noexcept { return source_; }
    bool match_case() const noexcept { return match_case_; }
    std::int32_t time_limit() const noexcept { return time_limit_; }

    // A matcher for the calling thread.
    PatternMatcher matcher() const;

private:
    friend class PatternMatcher;
    std::string source_;
    bool match_case_ = false;
    std::int32_t time_limit_ = kDefaultTimeLimit;
    URegularExpression* compiled_ = nullptr;  // never matched on, only cloned
};

// One thread's matcher of a WordPattern (ICU's clone of it), with its buffers. Not shareable
// between threads; the pattern must outlive it.
class PatternMatcher {
public:
    ~PatternMatcher();
    PatternMatcher(PatternMatcher&&) noexcept;
    PatternMatcher& operator=(PatternMatcher&&) noexcept;

    // Whether the pattern matches somewhere in `word` (valid UTF-8).
    // Throws PatternTimedOut when the match runs past the time limit.
    bool found(std::string_view word);

    // Whether the pattern matches somewhere in `word`; if so, `out` becomes the word with every
    // match replaced by `replacement` in ICU's syntax (`$1` a group, `\` quotes the next
    // character), as uregex_replaceAll does; if not, `out` is left as it was.
    // Throws PatternTimedOut, or PatternReplacementError for a replacement ICU refuses.
    bool replace_all(std::string_view word, std::string_view replacement, std::string& out);

private:
    friend class WordPattern;
    explicit PatternMatcher(const WordPattern& pattern);
    void set_word(std::string_view word);
    void set_replacement(std::string_view replacement);

    URegularExpression* regex_ = nullptr;
    std::vector<char16_t> word16_;         // the word set on regex_, in UTF-16
    std::string replacement_;              // the replacement whose UTF-16 is below
    std::vector<char16_t> replacement16_;  // empty until the first replace_all
    bool replacement_set_ = false;
    std::vector<char16_t> result16_;
};

}  // namespace tessary
