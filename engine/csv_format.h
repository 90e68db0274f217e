// The comma-separated dialect of word list files: parsing records and formatting words.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/word_list.h"

namespace tessary {

// A NUL character or an over-long field.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t max_field_chars = 131072;

// Every field of every record, left to right and record after record (the raw list).
// Line ends (CR LF, LF, CR) are folded to one LF first, also inside quoted fields.
// Throws FormatError on a NUL character or a field longer than max_field_chars code points.
WordList parse_fields(std::string utf8_text);

// One record per word, CR LF after each, quoting only where the dialect needs it.
std::string format_records(const WordList& words);

// Appends one word as a complete record (field and CR LF) to `out`.
void append_record(std::string& out, std::string_view word);

}  // namespace tessary
