// The BMP property table: 65,536 entries filled once from ICU, so that hot loops over
// non-ASCII words look a character up instead of calling ICU for it.
#include "engine/unicode/code_point_table.h"

#include <unicode/uchar.h>

#include <memory>

#include "engine/support/byte_scan.h"

namespace tessary {
namespace {

constexpr char32_t kBmpSize = 0x10000;

BmpEntry make_entry(char32_t c) {
    const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    BmpEntry entry = 0;
    // A lower-case form beyond the BMP (none is known) would not fit: such a character
    // stays without kBmpContextFree and takes the general road.
    const bool fits = lower < kBmpSize;
    entry |= fits ? lower : c;
    if (is_letter(c)) entry |= kBmpLetter;
    if (is_alphanumeric(lower)) entry |= kBmpLowerAlnum;
    if (fits && c != 0x130 && c != 0x3A3) entry |= kBmpContextFree;
    return entry;
}

std::unique_ptr<BmpEntry[]> build_table() {
    auto table = std::make_unique<BmpEntry[]>(kBmpSize);
    for (char32_t c = 0; c < kBmpSize; ++c) table[c] = make_entry(c);
    return table;
}

}  // namespace

bool is_letter(char32_t c) noexcept {
    if (c < 0x80) return is_ascii_letter(static_cast<char>(c));
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
}

bool is_alphanumeric(char32_t c) noexcept {
    if (c < 0x80) {
        const auto byte = static_cast<char>(c);
        return is_ascii_letter(byte) || is_ascii_digit(byte);
    }
    return is_letter(c) ||
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

const BmpEntry* bmp_table() noexcept {
    static const std::unique_ptr<BmpEntry[]> table = build_table();
    return table.get();
}

char32_t simple_lower(char32_t c) noexcept {
    if (c < kBmpSize) {
        const BmpEntry entry = bmp_table()[c];
        if ((entry & kBmpContextFree) != 0 || c == 0x130 || c == 0x3A3) return bmp_lower(entry);
    }
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

bool is_letter_by_table(char32_t c) noexcept {
    if (c < kBmpSize) return (bmp_table()[c] & kBmpLetter) != 0;
    return is_letter(c);
}

}  // namespace tessary
