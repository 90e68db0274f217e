// Unicode rules: code points, default lower-casing with Final_Sigma, letters and digits.
#include "engine/unicode/unicode_text.h"
#include "utf8_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tessary {
namespace {

// Checks the text rules on tables of worked cases and on sweeps. Lower-casing is first compared
// with expected strings, then to_lower is held to full_lower, for each scalar value and for random
// mixtures where neighbours matter. The remaining tests cover code point counts and the letter and
// alphanumeric rules, on single characters and then on whole words. The sweeps collect differing
// code points before asserting, while the random test stops at its first mismatch.
struct LowerCase {
    const char* name;
    std::string text;
    std::string lowered;
};

TEST(UnicodeText, ToLowerUsesTheDefaultFullMappingWithFinalSigma) {
    // A sigma is final when a cased letter comes before it and none after, with case-ignorable
    // characters skipped on both sides. In U+039F U+03A3 . U+0391 the full stop is skipped and the
    // alpha found, so the sigma becomes U+03C3; with only an apostrophe after it, it becomes
    // U+03C2.
    const LowerCase cases[] = {
        {"ascii", "HeLLo, World 42", "hello, world 42"},
        {"empty", "", ""},
        {"precomposed accent", "CAF\u00C9", "caf\u00E9"},
        {"dotted capital I grows to i + combining dot", "\u0130STANBUL", "i\u0307stanbul"},
        {"no Turkish dotless i", "I", "i"},
        {"final sigma at word end", "\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
        {"sigma alone is not final", "\u03A3", "\u03C3"},
        {"sigma before a letter", "\u03A3\u0391", "\u03C3\u03B1"},
        {"apostrophe after sigma is skipped", "\u039F\u03A3'", "\u03BF\u03C2'"},
        {"full stop then letter: not final", "\u039F\u03A3.\u0391", "\u03BF\u03C3.\u03B1"},
        {"only case-ignorable before: not final", "'\u03A3", "'\u03C3"},
        {"sigma before space is final", "\u039F\u03A3 \u0391", "\u03BF\u03C2 \u03B1"},
        {"Kelvin sign", "\u212A", "k"},
        {"capital sharp s", "\u1E9E", "\u00DF"},
        {"lower-casing is not folding", "stra\u00DFe", "stra\u00DFe"},
        {"astral capital", "\U00010400", "\U00010428"},
        {"titlecase digraph", "\u01C5", "\u01C6"},
    };
    for (const LowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_lower(c.text), c.lowered);
        // Starting from a non-empty string shows that append_lower keeps what is already there.
        std::string appended = "x";
        append_lower(c.text, appended);
        EXPECT_EQ(appended, "x" + c.lowered);
    }
}

// Returns the whole-string mapping as a value, to serve as the reference for to_lower.
std::string full_lower(std::string_view text) {
    std::string out;
    append_full_lower(text, out);
    return out;
}

// The character-by-character road must agree with the whole-string mapping everywhere.
TEST(UnicodeText, ToLowerAgreesWithTheWholeStringMappingForEveryCharacter) {
    std::vector<char32_t> differing;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are not scalar values and have no well-formed UTF-8.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = "A" + utf8_of(c);  // after a cased letter, for the sigma
        if (to_lower(text) != full_lower(text)) differing.push_back(c);
    }
    EXPECT_EQ(differing, std::vector<char32_t>{});
}

// The Word order of lower-cased lists is derived from the stored list's, which needs this.
TEST(UnicodeText, LowerCasingTwiceChangesNothing) {
    std::vector<char32_t> changing;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        // U+0130 becomes i plus U+0307, and U+03A3 after the A becomes U+03C2; a second pass must
        // leave both alone.
        const std::string once = to_lower("A" + utf8_of(c));
        if (to_lower(once) != once) changing.push_back(c);
    }
    EXPECT_EQ(changing, std::vector<char32_t>{});
}

TEST(UnicodeText, ToLowerAgreesWithTheWholeStringMappingInContext) {
    // Cased, case-ignorable and neutral characters are mixed with ill-formed bytes: a stray 0xFF,
    // cut sequences, an overlong form and an encoded surrogate. U+0345 is both cased and
    // case-ignorable.
    const std::vector<std::string> pieces = {
        "A",      "z",      "\u03A3", "\u03C3", "'",        ".",        " ",           "\u0301",
        "\u0130", "\u00C9", "\u0391", "\u212A", "\u1E9E",   "\u01C5",   "1",           "\U00010400",
        "\u0345", "\u0399", "\xFF",   "\xC3",   "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80"};
    // The fixed seed gives the same texts on every run, the empty one among them since n may be 0.
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int n = static_cast<int>(random() % 7);
        for (int j = 0; j < n; ++j) text += pieces[random() % pieces.size()];
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(to_lower(text), full_lower(text));
    }
}

TEST(UnicodeText, LengthCountsCodePoints) {
    // The length is the byte count less the continuation bytes. The text with the emoji has 22
    // bytes, 1 + 3 of them continuations, giving 18; its two long sequences start at bytes 7 and
    // 15 and so straddle both block edges.
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {"apple", 5},
        {"caf\u00E9", 4},
        {"cafe\u0301", 5},
        {"\U0001D538", 1},
        {"a\U0001F600b", 3},
        {"\u0130", 1},
        // Longer than one eight-byte block, with sequences across the blocks' edges.
        {"strawberries", 12},
        {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", 8},
        {"abcdefg\u00E9hijklm\U0001F600xyz", 18},
        {"\u039F\u0394\u039F\u03A3 \u03C3\u03C2", 7},
    };
    for (const auto& [text, length] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(code_point_length(text), length);
    }
}

// The two answers differ for numeric characters outside the letter categories: U+2167 is
// alphanumeric but no letter.
struct CharacterClass {
    char32_t c;
    bool letter;
    bool alphanumeric;
};

TEST(UnicodeText, LettersAndAlphanumericsFollowCategoriesAndNumericTypes) {
    const CharacterClass cases[] = {
        {U'a', true, true},      {U'Z', true, true},   {U'7', false, true}, {U'-', false, false},
        {U' ', false, false},    {U'_', false, false}, {0xE9, true, true},  // é, Ll
        {0x301, false, false},    // combining acute accent, Mn
        {0xB2, false, true},      // superscript two, numeric type digit
        {0x663, false, true},     // Arabic-Indic three, decimal
        {0x2167, false, true},    // Roman numeral eight, Nl
        {0xBD, false, true},      // one half, numeric
        {0x2B0, true, true},      // modifier letter, Lm
        {0x1C5, true, true},      // titlecase digraph, Lt
        {0x5D0, true, true},      // Hebrew alef, Lo
        {0x1D538, true, true},    // double-struck A, astral Lu
        {0x1F600, false, false},  // emoji, So
        {0xA0, false, false},     // no-break space
        {0x212A, true, true},     // Kelvin sign, Lu
    };
    for (const CharacterClass& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.c));
        EXPECT_EQ(is_letter(c.c), c.letter);
        EXPECT_EQ(is_alphanumeric(c.c), c.alphanumeric);
    }
}

TEST(UnicodeText, AlphaWordIsNonEmptyAndLettersOnly) {
    // A combining accent is a mark, so the decomposed "cafe" fails where the precomposed one
    // passes. One ill-formed byte also fails the word.
    const std::pair<std::string, bool> cases[] = {
        {"", false},       {"apple", true},  {"caf\u00E9", true},  {"cafe\u0301", false},
        {"e-mail", false}, {"x1", false},    {"two words", false}, {"\U0001D538\u03A9", true},
        {"\u00B2", false}, {"\u212A", true}, {"a\xFF", false},
    };
    for (const auto& [word, alpha] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(is_alpha_word(word), alpha);
    }
}

}  // namespace
}  // namespace tessary
