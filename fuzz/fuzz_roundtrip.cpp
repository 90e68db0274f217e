// Fuzz target: any list of words, written and read back, comes back as the reader's clean-up
// of that list: empty words dropped and counted, TAB, CR and LF removed and counted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/file/csv_format.h"
#include "engine/file/text_codec.h"
#include "engine/file/word_list_file.h"

namespace {

// Words are the input split at byte 0x01; input that is not UTF-8 is not a word list.
tessary::WordList words_from(std::string_view input) {
    tessary::WordList words;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = input.find('\x01', start);
        words.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return words;
}

// What the clean-up should make of a word that went through the file.
struct Expected {
    tessary::WordList words;
    std::size_t blanks = 0;
    std::size_t tabs_lines = 0;
};

Expected expected_after_reading(const tessary::WordList& written) {
    Expected expected;
    for (auto word : written) {
        if (word.empty()) {
            ++expected.blanks;
            continue;
        }
        std::string kept;
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            if (c == '\t' || c == '\n') {
                ++expected.tabs_lines;
            } else if (c == '\r') {
                ++expected.tabs_lines;  // a CR LF pair is one line end
                if (i + 1 < word.size() && word[i + 1] == '\n') ++i;
            } else {
                kept.push_back(c);
            }
        }
        expected.words.push_back(kept);
    }
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (!tessary::is_valid_utf8(input) || input.find('\0') != std::string_view::npos) return 0;
    const tessary::WordList written = words_from(input);

    tessary::WordList raw;
    try {
        raw = tessary::parse_fields(tessary::format_records(written));
    } catch (const tessary::FormatError&) {
        // Only a word longer than the field limit may be refused.
        for (auto word : written) {
            if (word.size() > tessary::max_field_chars) return 0;
        }
        __builtin_trap();
    }
    const tessary::ReadOutcome outcome = tessary::clean_fields(raw);
    const Expected expected = expected_after_reading(written);
    if (!(outcome.words == expected.words)) __builtin_trap();
    if (outcome.blanks_removed != expected.blanks) __builtin_trap();
    if (outcome.tabs_lines_removed != expected.tabs_lines) __builtin_trap();
    return 0;
}
