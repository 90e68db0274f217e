// Sort keys for the Word column: each lower-cased code point as an order-keeping byte code.
#include "engine/orders/word_sort_key.h"

#include <array>
#include <cstdint>
#include <vector>

#include "engine/unicode/code_point_table.h"
#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

// An alphanumeric BMP character at or above U+0080: a block's own lead and the low byte, or
// the lead of a stretch of blocks and the two bytes of the code point.
void append_alnum_bmp(char32_t c, char*& out) {
    const unsigned block = c >> 8;
    const auto low = static_cast<char>(c & 0xFF);
    unsigned lead = kSortKeyBytes.alnum_bmp;
    bool own_lead = true;
    if (block < kOwnLeadEndBlock) {
        lead += block;
    } else if (block < kCjkFirstBlock) {
        lead += kOwnLeadEndBlock;
        own_lead = false;
    } else if (block < kCjkEndBlock) {
        lead += kOwnLeadEndBlock + 1 + (block - kCjkFirstBlock);
    } else {
        lead += kAlnumBmpLeads - 1;
        own_lead = false;
    }
    *out++ = static_cast<char>(lead);
    if (!own_lead) *out++ = static_cast<char>(block);
    *out++ = low;
}

// Writes the code of `c` at `out` and advances it: at most four bytes, and never more than
// half as many again as the UTF-8 bytes of `c` (a malformed byte, decoded as U+FFFD, takes
// three).
void append_code_point(char32_t c, bool alnum, char*& out) {
    if (c < 0x80) {
        *out++ = static_cast<char>(kSortKeyBytes.ascii[c]);
        return;
    }
    if (c < 0x10000) {
        if (alnum) {
            append_alnum_bmp(c, out);
            return;
        }
        *out++ = static_cast<char>(kSortKeyBytes.other_bmp);
    } else {
        *out++ = static_cast<char>(alnum ? kSortKeyBytes.alnum_astral : kSortKeyBytes.other_astral);
        *out++ = static_cast<char>(c >> 16);
    }
    *out++ = static_cast<char>((c >> 8) & 0xFF);
    *out++ = static_cast<char>(c & 0xFF);
}

void append_code_point(char32_t c, char*& out) {
    append_code_point(c, c >= 0x80 && is_alphanumeric(c), out);
}

// Room at the end of `out` for `size` bytes; returns where it starts.
char* make_room(std::string& out, std::size_t size) {
    const std::size_t start = out.size();
    out.resize(start + size);
    return out.data() + start;
}

// The key of a well-formed word whose lower-casing is context-free (no U+0130, no capital
// sigma), one table look-up per BMP character. False, with `out` as it was, otherwise.
bool append_key_by_table(std::string_view word, std::string& out) {
    const BmpEntry* const table = bmp_table();
    const std::size_t start = out.size();
    char* const begin = make_room(out, word.size() + word.size() / 2);  // well-formed text
    char* w = begin;
    const auto* p = reinterpret_cast<const unsigned char*>(word.data());
    const std::size_t n = word.size();
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            *w++ = static_cast<char>(ascii_sort_key_byte(p[i]));
            ++i;
            continue;
        }
        char32_t c;
        if (!decode_strict(word, i, c)) {
            out.resize(start);
            return false;
        }
        if (c >= 0x10000) {  // beyond the table: ICU, one character at a time
            append_code_point(simple_lower(c), w);
            continue;
        }
        const BmpEntry entry = table[c];
        if ((entry & kBmpContextFree) == 0) {
            out.resize(start);
            return false;
        }
        append_code_point(bmp_lower(entry), (entry & kBmpLowerAlnum) != 0, w);
    }
    out.resize(start + static_cast<std::size_t>(w - begin));
    return true;
}

// The codes at or above kSortKeyBytes.alnum_bmp, numbered in their order: a two-byte code by
// its lead and its second byte, a longer code by its lead alone.
constexpr std::size_t kHighCodeIds = (std::size_t{kAlnumBmpLeads} + 1) << 8;

constexpr bool is_stretch_lead(unsigned relative_lead) noexcept {
    return relative_lead == kOwnLeadEndBlock || relative_lead == kAlnumBmpLeads - 1;
}

constexpr std::array<std::uint8_t, 256> make_code_sizes() {
    std::array<std::uint8_t, 256> sizes{};
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (lead == kSortKeyBytes.other_bmp) {
            sizes[lead] = 3;
        } else if (lead == kSortKeyBytes.other_astral || lead == kSortKeyBytes.alnum_astral) {
            sizes[lead] = 4;
        } else if (lead < kSortKeyBytes.alnum_bmp) {
            sizes[lead] = 1;
        } else {
            sizes[lead] = is_stretch_lead(lead - kSortKeyBytes.alnum_bmp) ? 3 : 2;
        }
    }
    return sizes;
}

constexpr std::array<std::uint8_t, 256> kCodeSizes = make_code_sizes();

// The size of the code whose first byte is `lead`.
std::size_t code_size(unsigned lead) noexcept {
    return kCodeSizes[lead];
}

// The number of a code at or above alnum_bmp (see kHighCodeIds) starting at p[0].
std::size_t high_code_id(const unsigned char* p) noexcept {
    const unsigned relative = p[0] - kSortKeyBytes.alnum_bmp;
    const bool two_bytes = relative < kAlnumBmpLeads && !is_stretch_lead(relative);
    return (std::size_t{relative} << 8) | (two_bytes ? p[1] : 0);
}

}  // namespace

SortKeyCompaction::SortKeyCompaction() : new_byte_(kHighCodeIds, 0) {}

void SortKeyCompaction::note_codes(std::string_view keys) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(keys.data());
    for (std::size_t i = 0; i < keys.size();) {
        const std::size_t n = code_size(bytes[i]);
        if (bytes[i] >= kSortKeyBytes.alnum_bmp) {
            new_byte_[high_code_id(bytes + i)] = 1;
            shorter_ |= n == 2;
        }
        i += n;
    }
}

void SortKeyCompaction::merge(const SortKeyCompaction& other) {
    for (std::size_t id = 0; id < kHighCodeIds; ++id) new_byte_[id] |= other.new_byte_[id];
    shorter_ |= other.shorter_;
}

bool SortKeyCompaction::assign_bytes() {
    if (!shorter_) return false;
    // Each code gets a byte value of its own, in their order, or nothing changes.
    unsigned next = kSortKeyBytes.alnum_bmp;
    for (const std::uint16_t noted : new_byte_) {
        if (noted != 0 && next++ > 0xFF) return false;
    }
    next = kSortKeyBytes.alnum_bmp;
    for (std::uint16_t& value : new_byte_) {
        if (value != 0) value = static_cast<std::uint16_t>(next++);
    }
    return true;
}

void SortKeyCompaction::rewrite(std::string& keys, WordEnds& ends) const {
    auto* bytes = reinterpret_cast<unsigned char*>(keys.data());
    // A two-byte code becomes its byte; a longer one keeps the bytes after its lead. Ends move
    // down with the bytes.
    std::size_t read = 0;
    std::size_t write = 0;
    const auto rewrite_to = [&](std::size_t end) {
        while (read < end) {
            const unsigned lead = bytes[read];
            const std::size_t n = code_size(lead);
            if (lead < kSortKeyBytes.alnum_bmp) {
                for (std::size_t k = 0; k < n; ++k) bytes[write++] = bytes[read + k];
            } else {
                bytes[write++] = static_cast<unsigned char>(new_byte_[high_code_id(bytes + read)]);
                const std::size_t kept = n == 2 ? 0 : n - 1;
                for (std::size_t k = 1; k <= kept; ++k) bytes[write++] = bytes[read + k];
            }
            read += n;
        }
        return write;
    };
    ends.lower_from(0, rewrite_to);
    rewrite_to(keys.size());
    keys.resize(write);
}

void compact_sort_keys(std::string& keys, WordEnds& ends) {
    SortKeyCompaction compaction;
    compaction.note_codes(keys);
    if (compaction.assign_bytes()) compaction.rewrite(keys, ends);
}

void append_word_sort_key(std::string_view word, std::string& out, std::string& scratch) {
    if (is_ascii(word)) {
        for (char c : word) {
            out.push_back(static_cast<char>(ascii_sort_key_byte(static_cast<unsigned char>(c))));
        }
        return;
    }
    if (append_key_by_table(word, out)) return;
    append_word_sort_key_by_character(word, out, scratch);
}

void append_word_sort_key_by_character(std::string_view word, std::string& out,
                                       std::string& scratch) {
    scratch.clear();
    append_lower(word, scratch);
    const std::size_t start = out.size();
    char* const begin = make_room(out, 3 * scratch.size());  // it may hold malformed bytes
    char* w = begin;
    std::size_t pos = 0;
    while (pos < scratch.size()) append_code_point(next_code_point(scratch, pos), w);
    out.resize(start + static_cast<std::size_t>(w - begin));
}

std::string word_sort_key(std::string_view word) {
    std::string key;
    std::string scratch;
    append_word_sort_key(word, key, scratch);
    return key;
}

}  // namespace tessary
