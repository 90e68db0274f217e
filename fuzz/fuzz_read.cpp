// Fuzz target: the reader's decode, parse and clean-up on arbitrary bytes, checked step by step
// and against the reader itself reading the same bytes from a file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/file/csv_format.h"
#include "engine/file/text_codec.h"
#include "engine/file/word_list_file.h"
#include "engine/unicode/utf8_validate.h"

namespace {

// The bytes as a file in memory, for the reader, which takes a path.
std::string as_file(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("fuzz_read", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0) __builtin_trap();
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) __builtin_trap();
    return "/proc/self/fd/" + std::to_string(fd);
}

// The reader must fail as `failure` says, or give `expected` and ask exactly when it removed
// something.
void check_reader(const std::uint8_t* data, std::size_t size,
                  const std::optional<tessary::ReadFailure>& failure,
                  const tessary::ReadOutcome& expected) {
    bool asked = false;
    try {
        const tessary::ReadOutcome read = tessary::read_safe_words_tessary(
            as_file(data, size), [&](const std::string&) { return asked = true; }, "UTF-8");
        if (failure) __builtin_trap();
        if (!(read.words == expected.words) || read.blanks_removed != expected.blanks_removed ||
            read.tabs_lines_removed != expected.tabs_lines_removed) {
            __builtin_trap();
        }
        if (asked != (read.blanks_removed + read.tabs_lines_removed > 0)) __builtin_trap();
    } catch (const tessary::ReadError& e) {
        if (!failure || e.failure() != *failure) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The vectorised UTF-8 check and its scalar twin name the same first bad byte.
    if (tessary::find_invalid_utf8_fast(bytes) != tessary::find_invalid_utf8_scalar(bytes)) {
        __builtin_trap();
    }
    tessary::WordList raw;
    std::optional<tessary::ReadFailure> failure;
    try {
        raw = tessary::parse_fields(tessary::decode_to_utf8(std::move(bytes), "UTF-8"));
    } catch (const tessary::EncodingError&) {
        failure = tessary::ReadFailure::Undecodable;
    } catch (const tessary::FormatError&) {
        failure = tessary::ReadFailure::Other;
    }
    const std::size_t raw_count = raw.size();
    const tessary::ReadOutcome outcome = tessary::clean_fields(raw);
    if (outcome.words.size() + outcome.blanks_removed != raw_count) __builtin_trap();
    for (auto word : outcome.words) {
        if (word.find_first_of("\t\n\r") != std::string_view::npos) __builtin_trap();
        if (!tessary::is_valid_utf8(word)) __builtin_trap();
    }
    check_reader(data, size, failure, outcome);
    return 0;
}
