// The comma-separated dialect of word list files: an in-place, one-pass field parser and the
// record writer.
#include "engine/file/csv_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/support/byte_scan.h"
#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"
#include "engine/support/uncleared_allocator.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

// The bytes that end a run of quoted text; NUL is the end of the text or a format error.
constexpr auto quoted_stops = stop_byte_table("\"\r\n");

// A format error found by a parser, kept as its kind and line until it becomes a FormatError,
// so that a part parsed on its own can report the line as it stands in the whole text.
struct FieldError {
    enum class Kind { Nul, TooLong } kind;
    std::size_t line;

    FormatError to_format_error(std::size_t lines_before) const {
        const std::string line_text = std::to_string(line + lines_before);
        if (kind == Kind::Nul) return FormatError("Line " + line_text + " holds a NUL character");
        return FormatError("A field starting on line " + line_text + " is longer than " +
                           std::to_string(max_field_chars) + " characters");
    }
};

// Parses text[begin, size) from its start as a whole text: reads from offset r_ and writes the
// field contents at offset w_ <= r_ of the same buffer, starting at `begin`, and pushes the
// fields' ends (offsets in the buffer) to `ends`. The NUL at text[size] ends every scan loop
// without a bounds check; a NUL before it is a format error. Throws FieldError.
// `Ends` takes each field's end through push_back: a WordEnds, or the room of one part.
template <typename Ends>
class FieldParser {
public:
    FieldParser(char* text, std::size_t begin, std::size_t size, EmptyFields empty_fields,
                Ends& ends)
        : s_(text), size_(size), empty_fields_(empty_fields), ends_(ends), r_(begin), w_(begin) {}

    void run() {
        while (r_ < size_) {
            if (at_line_end()) {
                skip_line_end();  // an empty line is a record without fields
            } else {
                parse_record();
            }
        }
    }

    std::size_t written_end() const noexcept { return w_; }
    std::size_t empty_fields_dropped() const noexcept { return dropped_; }
    // The line ends read: every CR LF, LF and CR, also inside quoted fields.
    std::size_t line_ends() const noexcept { return line_ - 1; }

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
        if (r_ != size_) throw FieldError{FieldError::Kind::Nul, line_};
    }

    void finish_field(std::size_t start, std::size_t start_line) {
        const std::size_t length = w_ - start;
        // A field's code points never outnumber its bytes, so most fields need no count.
        if (length > max_field_chars &&
            code_point_length(std::string_view(s_ + start, length)) > max_field_chars) {
            throw FieldError{FieldError::Kind::TooLong, start_line};
        }
        if (length == 0 && empty_fields_ == EmptyFields::Drop) {
            ++dropped_;
            return;
        }
        ends_.push_back(w_);
    }

    char* s_;
    std::size_t size_;
    EmptyFields empty_fields_;
    Ends& ends_;
    std::size_t r_;
    std::size_t w_;
    std::size_t line_ = 1;
    std::size_t dropped_ = 0;
};

// An upper bound of the number of fields: every field but the last ends at a comma or a
// line end. Counted up front so that the ends vector is allocated only once.
std::size_t field_count_bound(std::string_view text) {
    return count_field_separators(text) + 1;
}

FieldArena parse_whole(std::string text, EmptyFields empty_fields) {
    FieldArena arena;
    arena.ends.reserve(field_count_bound(text));
    FieldParser parser(text.data(), 0, text.size(), empty_fields, arena.ends);
    try {
        parser.run();
    } catch (const FieldError& e) {
        throw e.to_format_error(0);
    }
    arena.empty_fields_dropped = parser.empty_fields_dropped();
    text.resize(parser.written_end());
    arena.bytes = std::move(text);
    return arena;
}

bool is_separator(char c) noexcept {
    return c == ',' || c == '\r' || c == '\n';
}

// How far the quotes of a text have been followed: every quote before `at` is read, and
// `quoted` says whether the text there is inside quotes. A quote opens quoted text only where a
// field starts, and inside it a doubled quote stays quoted, so `at` lies one past a bound when
// a doubled quote straddles it.
struct QuoteState {
    std::size_t at = 0;
    bool quoted = false;
};

// Follows the quotes of text[state.at, limit) on from `state`.
QuoteState follow_quotes(std::string_view text, QuoteState state, std::size_t limit) {
    const std::string_view head = text.substr(0, limit);
    while (state.at < limit) {
        const std::size_t quote = head.find('"', state.at);
        if (quote == std::string_view::npos) return {limit, state.quoted};
        if (!state.quoted) {
            state.quoted = quote == 0 || is_separator(text[quote - 1]);
            state.at = quote + 1;
        } else if (quote + 1 < text.size() && text[quote + 1] == '"') {
            state.at = quote + 2;
        } else {
            state.quoted = false;
            state.at = quote + 1;
        }
    }
    return state;
}

// The quote state at each of `bounds` (increasing, each inside the text, the first 0). Every
// stretch between two bounds follows its quotes at once from both states it may start in;
// then the stretches' answers chain in order. A stretch whose start a doubled quote straddles
// is followed again from there, on the caller's thread.
std::vector<QuoteState> quote_states_at(std::string_view text,
                                        const std::vector<std::size_t>& bounds) {
    const std::size_t stretches = bounds.size() - 1;
    std::vector<std::array<QuoteState, 2>> from_each(stretches);
    run_tasks(stretches, [&](std::size_t c) {
        for (const bool quoted : {false, true}) {
            if (c == 0 && quoted) continue;  // the text starts outside quotes
            from_each[c][quoted ? 1 : 0] =
                follow_quotes(text, QuoteState{bounds[c], quoted}, bounds[c + 1]);
        }
    });
    std::vector<QuoteState> states{QuoteState{}};
    for (std::size_t c = 0; c < stretches; ++c) {
        const QuoteState& state = states.back();
        states.push_back(state.at == bounds[c] ? from_each[c][state.quoted ? 1 : 0]
                                               : follow_quotes(text, state, bounds[c + 1]));
    }
    return states;
}

// Finds record starts, each the first offset at or after a given one that follows an LF read
// outside quoted text, so that a parse started there sees the records a parse from the start
// sees. Follows the quotes on from a state reached by following them from the start, for the
// offsets asked for in increasing order.
class RecordStarts {
public:
    RecordStarts(std::string_view text, QuoteState state)
        : text_(text), i_(state.at), quoted_(state.quoted) {}

    // npos when no record starts at or after `from`; `from` is at least the last answer and
    // the state's offset, but for the doubled quote that may straddle it.
    std::size_t after(std::size_t from) {
        std::size_t line_feed = text_.find('\n', from);
        while (line_feed != std::string_view::npos) {
            if (!quoted_) {
                const std::size_t quote = text_.substr(0, line_feed).find('"', i_);
                if (quote == std::string_view::npos) return line_feed + 1;
                quoted_ = quote == 0 || is_separator(text_[quote - 1]);
                i_ = quote + 1;
                continue;
            }
            const std::size_t quote = text_.find('"', i_);
            if (quote == std::string_view::npos) return std::string_view::npos;
            if (quote + 1 < text_.size() && text_[quote + 1] == '"') {
                i_ = quote + 2;
                continue;
            }
            quoted_ = false;
            i_ = quote + 1;
            if (i_ > line_feed) line_feed = text_.find('\n', i_);
        }
        return std::string_view::npos;
    }

private:
    std::string_view text_;
    std::size_t i_;  // the quotes before it are followed
    bool quoted_;
};

// The starts of the parts after the first: record starts at or after each of `splits_from`,
// increasing, each inside the text, none twice. The quotes up to each split are followed in
// parts at once; from each split on, only as far as its record start.
std::vector<std::size_t> part_starts(std::string_view text,
                                     std::span<const std::size_t> splits_from) {
    std::vector<std::size_t> bounds{0};
    for (const std::size_t from : splits_from) {
        if (from > bounds.back() && from < text.size()) bounds.push_back(from);
    }
    const std::vector<QuoteState> states = quote_states_at(text, bounds);
    std::vector<std::size_t> starts;
    std::size_t bound = 0;  // the last of `bounds` at or below the split
    for (const std::size_t from : splits_from) {
        const std::size_t floor = starts.empty() ? 0 : starts.back() + 1;
        if (std::max(from, floor) >= text.size()) break;
        while (bound + 1 < bounds.size() && bounds[bound + 1] <= from) ++bound;
        RecordStarts records(text, states[bound]);
        const std::size_t start = records.after(std::max(from, floor));
        if (start == std::string_view::npos || start >= text.size()) break;
        starts.push_back(start);
    }
    return starts;
}

// The ends of one part, written into its own stretch of the room that the whole text's ends
// share: their low 32 bits, as WordEnds keeps them.
struct PartEnds {
    std::uint32_t* at = nullptr;
    std::size_t count = 0;
    void push_back(std::size_t end) noexcept { at[count++] = static_cast<std::uint32_t>(end); }
};

// One part of a text parsed on its own thread.
struct PartResult {
    PartEnds ends;
    std::size_t written_end = 0;
    std::size_t dropped = 0;
    std::size_t line_ends = 0;
    std::optional<FieldError> error;
    std::exception_ptr failure;  // anything else
};

// Parses text[begin, size) into `result`.
void parse_part(char* text, std::size_t begin, std::size_t size, EmptyFields empty_fields,
                PartResult& result) {
    try {
        FieldParser parser(text, begin, size, empty_fields, result.ends);
        try {
            parser.run();
        } catch (const FieldError& e) {
            result.error = e;
        }
        result.written_end = parser.written_end();
        result.dropped = parser.empty_fields_dropped();
        result.line_ends = parser.line_ends();
    } catch (...) {
        result.failure = std::current_exception();
    }
}

// Moves `count` elements from data + from down to data + to (to <= from), through `copy(dst,
// src, n)`, which copies front to back and may change the elements on the way (it must do
// the same to every element). The room below `from` is free. The stretch is moved in slices on
// several threads: a slice's destination covers the last `from - to` elements of the slice
// before it, so each slice but the last first keeps those aside, and after that all move at
// once, the kept elements last. What is kept aside stays within `aside_bytes`, as the open's
// peak must: a shift too long for that and shorter than the stretch moves on one thread.
template <typename T, typename Copy>
void move_down_in_slices(T* data, std::size_t from, std::size_t to, std::size_t count,
                         std::size_t aside_bytes, Copy copy) {
    // Below this a slice costs more to hand out than moving it on another core saves.
    constexpr std::size_t kMinSliceBytes = std::size_t{4} << 20;
    if (count == 0) return;
    const std::size_t shift = from - to;
    // The elements that each slice keeps aside: none when the slices cover no other's source.
    const std::size_t kept = shift < count ? shift : 0;
    std::size_t slices = parts_for(count * sizeof(T), kMinSliceBytes);
    if (kept > 0) slices = std::min({slices, count / kept, 1 + aside_bytes / (kept * sizeof(T))});
    if (slices <= 1) {
        copy(data + to, data + from, count);
        return;
    }
    std::vector<std::size_t> bounds(slices + 1);
    for (std::size_t t = 0; t <= slices; ++t) bounds[t] = count * t / slices;
    std::vector<T, UnclearedAllocator<T>> aside((slices - 1) * kept);
    if (kept > 0) {
        run_tasks(slices - 1, [&](std::size_t t) {
            copy(aside.data() + t * kept, data + from + bounds[t + 1] - kept, kept);
        });
    }
    run_tasks(slices, [&](std::size_t t) {
        const std::size_t head = bounds[t + 1] - bounds[t] - (t + 1 < slices ? kept : 0);
        copy(data + to + bounds[t], data + from + bounds[t], head);
        if (t + 1 < slices && kept > 0)
            std::memcpy(data + to + bounds[t] + head, aside.data() + t * kept, kept * sizeof(T));
    });
}

// Parses the parts of `text` that begin at 0 and at each of `starts` (record starts after an
// LF) at once, each writing its ends into its own stretch of one room, then moves each later
// part's fields and ends down behind the ones before.
FieldArena parse_in_parts(std::string text, const std::vector<std::size_t>& starts,
                          EmptyFields empty_fields) {
    const std::size_t parts = starts.size() + 1;
    std::vector<std::size_t> begin{0};
    begin.insert(begin.end(), starts.begin(), starts.end());
    // Each part but the last ends before the LF, which a NUL replaces as the end of its text;
    // an LF after a CR made one line end with it, which that part counts at the CR.
    std::vector<std::size_t> end(parts, text.size());
    std::vector<bool> lost_line_end(parts, false);
    for (std::size_t p = 0; p + 1 < parts; ++p) {
        end[p] = begin[p + 1] - 1;
        lost_line_end[p] = !(end[p] >= 1 && text[end[p] - 1] == '\r');
    }
    for (std::size_t p = 0; p + 1 < parts; ++p) text[end[p]] = '\0';

    std::vector<std::size_t> bounds(parts);
    run_tasks(parts, [&](std::size_t p) {
        bounds[p] = field_count_bound(std::string_view(text).substr(begin[p], end[p] - begin[p]));
    });
    FieldArena arena;
    std::vector<PartResult> results(parts);
    std::uint32_t* room =
        arena.ends.open_room(std::accumulate(bounds.begin(), bounds.end(), std::size_t{0}));
    for (std::size_t p = 0, at = 0; p < parts; at += bounds[p++]) results[p].ends.at = room + at;
    run_tasks(parts, [&](std::size_t p) {
        parse_part(text.data(), begin[p], end[p], empty_fields, results[p]);
    });
    std::size_t lines_before = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        if (results[p].failure) std::rethrow_exception(results[p].failure);
        if (results[p].error) throw results[p].error->to_format_error(lines_before);
        lines_before += results[p].line_ends + (lost_line_end[p] ? 1 : 0);
    }

    // A part's ends move down to follow the ends before them (never past their own place),
    // lowered by the bytes that its fields move down; in 32 bits, as the room keeps them.
    // A part's stretch past where the last end will lie is not read again once moved: its
    // pages go back to the system at once, so that the stretches are never all held twice.
    std::size_t all_ends = 0;
    for (const PartResult& part : results) all_ends += part.ends.count;
    const std::uint32_t* const last_kept = room + all_ends;
    // A slice move keeps aside a little of what it moves, never more than this.
    const std::size_t aside_bytes = text.size() / 64;
    std::size_t written = results[0].written_end;
    std::size_t ends = results[0].ends.count;
    arena.empty_fields_dropped = results[0].dropped;
    for (std::size_t p = 1; p < parts; ++p) {
        const PartResult& part = results[p];
        const std::size_t bytes = part.written_end - begin[p];
        const auto shift = static_cast<std::uint32_t>(begin[p] - written);
        move_down_in_slices(
            text.data(), begin[p], written, bytes, aside_bytes,
            [](char* to, const char* from, std::size_t n) { std::memmove(to, from, n); });
        move_down_in_slices(room, static_cast<std::size_t>(part.ends.at - room), ends,
                            part.ends.count, aside_bytes,
                            [shift](std::uint32_t* to, const std::uint32_t* from, std::size_t n) {
                                for (std::size_t i = 0; i < n; ++i) to[i] = from[i] - shift;
                            });
        ends += part.ends.count;
        const std::uint32_t* const stretch_end = part.ends.at + part.ends.count;
        const std::uint32_t* const unread = std::max<const std::uint32_t*>(part.ends.at, last_kept);
        if (stretch_end > unread)
            release_pages(unread, static_cast<std::size_t>(stretch_end - unread) * sizeof *room);
        arena.empty_fields_dropped += part.dropped;
        written += bytes;
    }
    text.resize(written);
    arena.ends.close_room(ends, written);
    arena.bytes = std::move(text);
    return arena;
}

}  // namespace

FieldArena parse_field_arena(std::string utf8_text, EmptyFields empty_fields,
                             std::span<const std::size_t> splits_from) {
    const std::vector<std::size_t> starts = part_starts(utf8_text, splits_from);
    if (starts.empty()) return parse_whole(std::move(utf8_text), empty_fields);
    return parse_in_parts(std::move(utf8_text), starts, empty_fields);
}

namespace {

bool needs_quotes(std::string_view word) {
    for (char c : word) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

}  // namespace

FieldArena parse_field_arena(std::string utf8_text, EmptyFields empty_fields) {
    // Below a megabyte a part costs more to hand out than it saves.
    constexpr std::size_t kMinPartBytes = std::size_t{1} << 20;
    const std::size_t size = utf8_text.size();
    const std::vector<std::size_t> splits = even_splits(size, parts_for(size, kMinPartBytes));
    return parse_field_arena(std::move(utf8_text), empty_fields, splits);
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
