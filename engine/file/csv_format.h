// The comma-separated dialect of word list files: parsing records and formatting words.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stored/word_list.h"

namespace tessary {

// A NUL character or an over-long field.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t max_field_chars = 131072;

// Parsed fields as a bare arena that the reader can still clean in place before handing it
// to a WordList: field i is bytes[ends[i - 1], ends[i]) (from 0 for i == 0).
struct FieldArena {
    std::string bytes;
    WordEnds ends;
    std::size_t empty_fields_dropped = 0;
};

enum class EmptyFields { Keep, Drop };

// Every field of every record, left to right and record after record. Line ends (CR LF, LF,
// CR) count as one LF, also inside quoted fields. With EmptyFields::Drop, fields that are
// exactly empty are left out and only counted. The fields are written over `utf8_text` itself
// (a field is never longer than its source text), so no second copy of the file is made.
// Throws FormatError on a NUL character or a field longer than max_field_chars code points.
// A large text is parsed in parts at once, split after line ends outside quotes; the result,
// errors included, is the same as one part's.
FieldArena parse_field_arena(std::string utf8_text, EmptyFields empty_fields);

// The same, in parts that start at the first record start (after an LF outside quotes) at or
// after each offset of `splits_from` (increasing); in one part when there is none.
FieldArena parse_field_arena(std::string utf8_text, EmptyFields empty_fields,
                             std::span<const std::size_t> splits_from);

// Every field of every record, empty ones included (the raw list).
WordList parse_fields(std::string utf8_text);

// One record per word, CR LF after each, quoting only where the dialect needs it.
std::string format_records(const WordList& words);

// Appends one word as a complete record (field and CR LF) to `out`.
void append_record(std::string& out, std::string_view word);

}  // namespace tessary
