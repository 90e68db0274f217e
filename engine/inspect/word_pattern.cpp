// WordPattern and PatternMatcher over ICU's uregex: UTF-8 words in UTF-16 buffers, with
// straight copies for ASCII words in place of ICU's converters.
#include "engine/inspect/word_pattern.h"

#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <utility>

#include "engine/support/byte_scan.h"

namespace tessary {
namespace {

std::string syntax_error_text(const std::string& icu_message, int line, int offset) {
    return "the pattern does not compile: " + icu_message + " at line " + std::to_string(line) +
           ", offset " + std::to_string(offset);
}

// `utf8` (valid UTF-8) into `out`, sized to fit; an ASCII word is widened byte by byte.
void utf8_to_utf16(std::string_view utf8, std::vector<char16_t>& out) {
    out.resize(utf8.size() + 1);  // never more UTF-16 units than bytes; +1 keeps data() valid
    if (is_ascii(utf8)) {
        for (std::size_t i = 0; i < utf8.size(); ++i) out[i] = static_cast<unsigned char>(utf8[i]);
        out.resize(utf8.size());
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status))
        throw std::runtime_error("a pattern, replacement or word is not valid UTF-8");
    out.resize(static_cast<std::size_t>(length));
}

bool is_ascii16(const char16_t* text, std::size_t size) noexcept {
    char16_t any = 0;
    for (std::size_t i = 0; i < size; ++i) any |= text[i];
    return any < 0x80;
}

// `size` UTF-16 units at `text` into `out` as UTF-8; ASCII is narrowed unit by unit.
void utf16_to_utf8(const char16_t* text, std::size_t size, std::string& out) {
    if (is_ascii16(text, size)) {
        out.resize(size);
        for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(text[i]);
        return;
    }
    out.resize(size * 3);  // a UTF-16 unit gives at most three bytes
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text,
                static_cast<int32_t>(size), &status);
    if (U_FAILURE(status)) throw std::runtime_error("a replaced word is not valid UTF-16");
    out.resize(static_cast<std::size_t>(length));
}

// Throws what a failed match or replace means; `word` is the word it ran on.
void check_match_status(UErrorCode status, std::string_view word) {
    if (U_SUCCESS(status)) return;
    if (status == U_REGEX_TIME_OUT) throw PatternTimedOut(word);
    throw std::runtime_error(std::string("the pattern failed on a word: ") + u_errorName(status));
}

}  // namespace

PatternSyntaxError::PatternSyntaxError(std::string icu_message, int line, int offset)
    : std::runtime_error(syntax_error_text(icu_message, line, offset)),
      icu_message_(std::move(icu_message)),
      line_(line),
      offset_(offset) {}

PatternTimedOut::PatternTimedOut(std::string_view word)
    : std::runtime_error("the pattern took too long on the word \"" + std::string(word) + "\""),
      word_(word) {}

PatternReplacementError::PatternReplacementError(const std::string& icu_message)
    : std::runtime_error("the replacement does not fit the pattern: " + icu_message) {}

WordPattern::WordPattern(std::string_view pattern, bool match_case, std::int32_t time_limit)
    : source_(pattern), match_case_(match_case), time_limit_(time_limit) {
    std::vector<char16_t> pattern16;
    utf8_to_utf16(pattern, pattern16);
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    const uint32_t flags = match_case ? 0 : UREGEX_CASE_INSENSITIVE;
    // uregex_open refuses a length of 0; the empty pattern goes as a terminated string.
    const int32_t length = pattern16.empty() ? -1 : static_cast<int32_t>(pattern16.size());
    pattern16.push_back(0);
    compiled_ = uregex_open(pattern16.data(), length, flags, &where, &status);
    if (U_FAILURE(status)) {
        uregex_close(compiled_);
        compiled_ = nullptr;
        throw PatternSyntaxError(u_errorName(status), where.line, where.offset);
    }
}

WordPattern::~WordPattern() {
    uregex_close(compiled_);
}

WordPattern::WordPattern(WordPattern&& other) noexcept
    : source_(std::move(other.source_)),
      match_case_(other.match_case_),
      time_limit_(other.time_limit_),
      compiled_(std::exchange(other.compiled_, nullptr)) {}

WordPattern& WordPattern::operator=(WordPattern&& other) noexcept {
    if (this != &other) {
        uregex_close(compiled_);
        source_ = std::move(other.source_);
        match_case_ = other.match_case_;
        time_limit_ = other.time_limit_;
        compiled_ = std::exchange(other.compiled_, nullptr);
    }
    return *this;
}

PatternMatcher WordPattern::matcher() const {
    return PatternMatcher(*this);
}

PatternMatcher::PatternMatcher(const WordPattern& pattern) {
    if (!pattern.compiled_) throw std::logic_error("a matcher of a moved-from pattern");
    UErrorCode status = U_ZERO_ERROR;
    regex_ = uregex_clone(pattern.compiled_, &status);
    // The time limit is the matcher's, not the compiled pattern's: a clone starts without it.
    uregex_setTimeLimit(regex_, pattern.time_limit_, &status);
    if (U_FAILURE(status)) {
        uregex_close(regex_);
        throw std::runtime_error(std::string("the pattern cannot be matched: ") +
                                 u_errorName(status));
    }
}

PatternMatcher::~PatternMatcher() {
    uregex_close(regex_);
}

PatternMatcher::PatternMatcher(PatternMatcher&& other) noexcept
    : regex_(std::exchange(other.regex_, nullptr)),
      word16_(std::move(other.word16_)),
      replacement_(std::move(other.replacement_)),
      replacement16_(std::move(other.replacement16_)),
      replacement_set_(other.replacement_set_),
      result16_(std::move(other.result16_)) {}

PatternMatcher& PatternMatcher::operator=(PatternMatcher&& other) noexcept {
    if (this != &other) {
        uregex_close(regex_);
        regex_ = std::exchange(other.regex_, nullptr);
        word16_ = std::move(other.word16_);
        replacement_ = std::move(other.replacement_);
        replacement16_ = std::move(other.replacement16_);
        replacement_set_ = other.replacement_set_;
        result16_ = std::move(other.result16_);
    }
    return *this;
}

// uregex keeps a pointer to the text: word16_ must not change until the next set_word.
void PatternMatcher::set_word(std::string_view word) {
    utf8_to_utf16(word, word16_);
    UErrorCode status = U_ZERO_ERROR;
    static const char16_t kEmpty[1] = {0};
    uregex_setText(regex_, word16_.empty() ? kEmpty : word16_.data(),
                   static_cast<int32_t>(word16_.size()), &status);
    check_match_status(status, word);
}

void PatternMatcher::set_replacement(std::string_view replacement) {
    if (replacement_set_ && replacement == replacement_) return;
    utf8_to_utf16(replacement, replacement16_);
    replacement_.assign(replacement);
    replacement_set_ = true;
}

bool PatternMatcher::found(std::string_view word) {
    set_word(word);
    UErrorCode status = U_ZERO_ERROR;
    const bool hit = uregex_find(regex_, 0, &status);
    check_match_status(status, word);
    return hit;
}

bool PatternMatcher::replace_all(std::string_view word, std::string_view replacement,
                                 std::string& out) {
    if (!found(word)) return false;
    set_replacement(replacement);
    // A result is seldom much longer than the word; when it is, ICU says how long, and the
    // second call fits.
    result16_.resize(word16_.size() + replacement16_.size() + 16);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uregex_replaceAll(
            regex_, replacement16_.data(), static_cast<int32_t>(replacement16_.size()),
            result16_.data(), static_cast<int32_t>(result16_.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result16_.resize(static_cast<std::size_t>(length) + 1);
            continue;
        }
        if (status == U_REGEX_INVALID_CAPTURE_GROUP_NAME || status == U_INDEX_OUTOFBOUNDS_ERROR) {
            throw PatternReplacementError(u_errorName(status));
        }
        check_match_status(status, word);
        utf16_to_utf8(result16_.data(), static_cast<std::size_t>(length), out);
        return true;
    }
    throw std::runtime_error("the replaced word does not fit its buffer");
}

}  // namespace tessary
