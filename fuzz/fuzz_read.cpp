// Fuzz target: the reader's decode, parse and clean-up on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/csv_format.h"
#include "engine/text_codec.h"
#include "engine/word_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    tessary::WordList raw;
    try {
        raw = tessary::parse_fields(tessary::decode_to_utf8(std::move(bytes), "UTF-8"));
    } catch (const tessary::EncodingError&) {
        return 0;
    } catch (const tessary::FormatError&) {
        return 0;
    }
    const std::size_t raw_count = raw.size();
    const tessary::ReadOutcome outcome = tessary::clean_fields(std::move(raw));
    if (outcome.words.size() + outcome.blanks_removed != raw_count) __builtin_trap();
    for (auto word : outcome.words) {
        if (word.find_first_of("\t\n\r") != std::string_view::npos) __builtin_trap();
        if (!tessary::is_valid_utf8(word)) __builtin_trap();
    }
    return 0;
}
