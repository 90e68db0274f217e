// The comma-separated dialect of word list files: an in-place, one-pass field parser and the
// record writer.
#include "engine/csv_format.h"

#include <string>
#include <utility>

#include "engine/byte_scan.h"
#include "engine/unicode_text.h"

namespace tessary {
namespace {

// An upper bound of the number of fields: every field but the last ends at a comma or a
// line end. Counted up front so that the ends vector is allocated only once.
std::size_t field_count_bound(std::string_view text) {
    return count_field_separators(text) + 1;
}

// The bytes that end a run of quoted text; NUL is the end of the text or a format error.
constexpr auto quoted_stops = stop_byte_table("\"\r\n");

// Reads from offset r_ and writes the field contents at offset w_ <= r_ of the same buffer.
// The std::string's terminating NUL at text_[size_] ends every scan loop without a bounds
// check; a NUL before it is a format error.
class FieldParser {
public:
    FieldParser(std::string& text, EmptyFields empty_fields)
        : text_(text), s_(text.data()), size_(text.size()), empty_fields_(empty_fields) {}

    FieldArena run() {
        FieldArena arena;
        arena.ends.reserve(field_count_bound(text_));
        ends_ = &arena.ends;
        while (r_ < size_) {
            if (at_line_end()) {
                skip_line_end();  // an empty line is a record without fields
            } else {
                parse_record();
            }
        }
        arena.empty_fields_dropped = dropped_;
        text_.resize(w_);
        arena.bytes = std::move(text_);
        return arena;
    }

private:
    bool at_line_end() const { return s_[r_] == '\r' || s_[r_] == '\n'; }

    void skip_line_end() {
        if (s_[r_] == '\r' && s_[r_ + 1] == '\n') ++r_;
        ++r_;
        ++line_;
    }

    void parse_record() {
        for (;;) {
            parse_field();
            if (s_[r_] == ',') {
                ++r_;  // a field follows, even at the end of the text
                continue;
            }
            if (r_ < size_) skip_line_end();
            return;
        }
    }

    void parse_field() {
        const std::size_t start = w_;
        const std::size_t start_line = line_;
        if (s_[r_] == '"') {
            ++r_;
            copy_quoted();
        }
        // Unquoted text, or whatever follows a closing quote up to the next comma or line end.
        copy_unquoted();
        finish_field(start, start_line);
    }

    // Moves the field's bytes up to the next comma, line end or NUL down to w_.
    void copy_unquoted() {
        move_until_field_stop(s_, r_, w_, size_);
        if (s_[r_] == '\0') check_end_of_text();
    }

    // Runs to the closing quote, or to the end of the text when the quote is never closed.
    // The scan loop works on local copies of the offsets: a store through a char pointer may
    // alias the members, which would force the compiler to reload them on every byte.
    void copy_quoted() {
        for (;;) {
            char* const s = s_;
            std::size_t r = r_;
            std::size_t w = w_;
            for (char c = s[r]; !quoted_stops[static_cast<unsigned char>(c)]; c = s[++r]) {
                s[w++] = c;
            }
            r_ = r;
            w_ = w;
            switch (s[r]) {
                case '"':
                    if (s[r + 1] != '"') {
                        ++r_;
                        return;
                    }
                    s[w_++] = '"';
                    r_ += 2;
                    break;
                case '\r':
                case '\n':
                    skip_line_end();
                    s[w_++] = '\n';
                    break;
                default:
                    check_end_of_text();
                    return;
            }
        }
    }

    void check_end_of_text() const {
        if (r_ != size_) {
            throw FormatError("Line " + std::to_string(line_) + " holds a NUL character");
        }
    }

    void finish_field(std::size_t start, std::size_t start_line) {
        const std::size_t length = w_ - start;
        // A field's code points never outnumber its bytes, so most fields need no count.
        if (length > max_field_chars &&
            code_point_length(std::string_view(s_ + start, length)) > max_field_chars) {
            throw FormatError("A field starting on line " + std::to_string(start_line) +
                              " is longer than " + std::to_string(max_field_chars) + " characters");
        }
        if (length == 0 && empty_fields_ == EmptyFields::Drop) {
            ++dropped_;
            return;
        }
        ends_->push_back(w_);
    }

    std::string& text_;
    char* s_;
    std::size_t size_;
    EmptyFields empty_fields_;
    WordEnds* ends_ = nullptr;
    std::size_t r_ = 0;
    std::size_t w_ = 0;
    std::size_t line_ = 1;
    std::size_t dropped_ = 0;
};

bool needs_quotes(std::string_view word) {
    for (char c : word) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

}  // namespace

FieldArena parse_field_arena(std::string utf8_text, EmptyFields empty_fields) {
    return FieldParser(utf8_text, empty_fields).run();
}

WordList parse_fields(std::string utf8_text) {
    FieldArena arena = parse_field_arena(std::move(utf8_text), EmptyFields::Keep);
    return WordList(std::move(arena.bytes), std::move(arena.ends));
}

void append_record(std::string& out, std::string_view word) {
    if (word.empty()) {
        out += "\"\"\r\n";  // an empty line would read back as no field at all
    } else if (!needs_quotes(word)) {
        out += word;
        out += "\r\n";
    } else {
        out += '"';
        for (char c : word) {
            if (c == '"') out += '"';
            out += c;
        }
        out += "\"\r\n";
    }
}

std::string format_records(const WordList& words) {
    std::string out;
    out.reserve(words.byte_size() + 4 * words.size());
    for (std::string_view word : words) append_record(out, word);
    return out;
}

}  // namespace tessary
