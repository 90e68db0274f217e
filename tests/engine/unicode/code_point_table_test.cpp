// The BMP property table against ICU, character by character.
#include "engine/unicode/code_point_table.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>
#include <vector>

#include "engine/unicode/unicode_text.h"
#include "utf8_test_support.h"

namespace tessary {
namespace {

// Holds the packed BMP table, and the lookups over it, to ICU's answers. The first test reads the
// entries from 0 to 0xFFFF, surrogates included; the second goes through whole words, and the last
// asks about code points past the table's end. The two sweeps gather mismatches in a vector, so a
// failure lists them all.
TEST(CodePointTable, EveryEntryAgreesWithIcu) {
    const BmpEntry* table = bmp_table();
    std::vector<char32_t> differing;
    std::vector<char32_t> not_context_free;
    for (char32_t c = 0; c < 0x10000; ++c) {
        const BmpEntry entry = table[c];
        const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
        const bool letter = (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_L_MASK) != 0;
        // This flag describes the lower-cased character, not c itself: 'A' is judged as 'a'.
        const bool lower_alnum =
            (U_GET_GC_MASK(static_cast<UChar32>(lower)) & U_GC_L_MASK) != 0 ||
            u_getIntPropertyValue(static_cast<UChar32>(lower), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
        if (bmp_lower(entry) != lower || simple_lower(c) != lower ||
            ((entry & kBmpLetter) != 0) != letter || is_letter_by_table(c) != letter ||
            ((entry & kBmpLowerAlnum) != 0) != lower_alnum) {
            differing.push_back(c);
        }
        if ((entry & kBmpContextFree) == 0) not_context_free.push_back(c);
    }
    EXPECT_EQ(differing, std::vector<char32_t>{});
    // U+0130 lower-cases in full to two code points, and U+03A3 to either of two sigmas depending
    // on its neighbours, so one entry cannot settle them.
    EXPECT_EQ(not_context_free, (std::vector<char32_t>{0x130, 0x3A3}));
}

TEST(CodePointTable, AlphaWordsAskTheTableAsIcuWouldBeAsked) {
    std::vector<char32_t> differing;
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        if (is_surrogate(c)) continue;
        // The leading 'a' is a letter, so the word's answer turns on c alone.
        if (is_alpha_word("a" + utf8_of(c)) != is_letter(c)) differing.push_back(c);
    }
    EXPECT_EQ(differing, std::vector<char32_t>{});
}

TEST(CodePointTable, BeyondTheTableIcuAnswers) {
    EXPECT_EQ(simple_lower(0x10400), 0x10428u);  // Deseret capital long I
    EXPECT_TRUE(is_letter_by_table(0x1D538));    // double-struck A
    EXPECT_FALSE(is_letter_by_table(0x1F600));   // emoji
}

}  // namespace
}  // namespace tessary
