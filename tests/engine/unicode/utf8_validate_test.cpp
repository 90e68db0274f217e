// Strict UTF-8 validation: the vectorised pass against the scalar one and against known
// offsets, with every ill-formed sequence placed at every offset around the block edges.
#include "engine/unicode/utf8_validate.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tessary {
namespace {

constexpr auto npos = std::string_view::npos;

// Each of these is ill-formed at its first byte, whatever ASCII or lead byte follows it.
const std::vector<std::string> kIllFormed = {
    // Every truncation of a two-, three- and four-byte sequence.
    "\xC3", "\xE2", "\xE2\x82", "\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xF4\x8F\xBF",
    // Overlong forms.
    "\xC0\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80",
    "\xF0\x8F\xBF\xBF",
    // Surrogates.
    "\xED\xA0\x80", "\xED\xAD\xBF", "\xED\xB0\x80", "\xED\xBF\xBF",
    // Beyond U+10FFFF, and bytes that never lead.
    "\xF4\x90\x80\x80", "\xF4\xBF\xBF\xBF", "\xF5\x80\x80\x80", "\xF7\xBF\xBF\xBF", "\xF8", "\xFE",
    "\xFF",
    // Continuations with no lead, and leads followed by a non-continuation.
    "\x80", "\xBF", "\xC3\xC3\xA9", "\xE2\x28\xA1", "\xE2\x82\x28", "\xF0\x9F\x98\x28",
    "\xF0\x28\x98\x80"};

// Each of these is well-formed; the ones at the edges of the ranges above.
const std::vector<std::string> kWellFormed = {
    "\xC2\x80",     "\xDF\xBF",         "\xE0\xA0\x80",     "\xED\x9F\xBF",    "\xEE\x80\x80",
    "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xF3\xBF\xBF\xBF"};

// What comes before the sequence (its length is the sequence's offset) and after it.
std::string before(std::size_t offset, bool accented) {
    std::string text;
    if (accented) {
        for (std::size_t i = 0; i + 2 <= offset; i += 2) text += "\xC3\xA9";
    }
    text.append(offset - text.size(), 'a');
    return text;
}

const std::vector<std::string> kAfter = {"", "b", std::string(40, 'b'), "\xC3\xA9\xC3\xA9",
                                         "\xE2\x82\xAC" + std::string(30, 'c')};

TEST(Utf8Validate, FindsEveryIllFormedSequenceAtEveryOffset) {
    for (const std::string& bad : kIllFormed) {
        for (std::size_t offset = 0; offset < 50; ++offset) {
            for (bool accented : {false, true}) {
                for (const std::string& after : kAfter) {
                    const std::string text = before(offset, accented) + bad + after;
                    SCOPED_TRACE(testing::PrintToString(text));
                    ASSERT_EQ(find_invalid_utf8_scalar(text), offset);
                    ASSERT_EQ(find_invalid_utf8_fast(text), offset);
                }
            }
        }
    }
}

TEST(Utf8Validate, AcceptsTheEdgesOfEveryRangeAtEveryOffset) {
    for (const std::string& good : kWellFormed) {
        for (std::size_t offset = 0; offset < 50; ++offset) {
            for (bool accented : {false, true}) {
                for (const std::string& after : kAfter) {
                    const std::string text = before(offset, accented) + good + after;
                    SCOPED_TRACE(testing::PrintToString(text));
                    ASSERT_EQ(find_invalid_utf8_scalar(text), npos);
                    ASSERT_EQ(find_invalid_utf8_fast(text), npos);
                }
            }
        }
    }
}

// Random text from well-formed pieces with now and then a random byte: the two passes must
// give the same offset, and a text cut anywhere must still agree.
TEST(Utf8Validate, VectorisedPassAgreesWithTheScalarOneOnRandomText) {
    const std::vector<std::string> pieces = {"a",
                                             "bc",
                                             ",",
                                             "\r\n",
                                             "\xC3\xA9",
                                             "\xD0\x96",
                                             "\xE2\x82\xAC",
                                             "\xE4\xB8\xAD",
                                             "\xF0\x9F\x98\x80",
                                             "\xF4\x8F\xBF\xBF",
                                             "\xED\x9F\xBF",
                                             std::string(17, 'x')};
    std::mt19937 random(16);
    std::size_t invalid = 0;
    for (int i = 0; i < 40000; ++i) {
        std::string text;
        const int n = static_cast<int>(random() % 40);
        for (int j = 0; j < n; ++j) {
            if (random() % 60 == 0) {
                text += static_cast<char>(random() % 256);
            } else {
                text += pieces[random() % pieces.size()];
            }
        }
        const std::size_t cut = text.empty() ? 0 : random() % (text.size() + 1);
        for (const std::string_view part :
             {std::string_view(text), std::string_view(text).substr(0, cut)}) {
            SCOPED_TRACE(testing::PrintToString(std::string(part)));
            const std::size_t expected = find_invalid_utf8_scalar(part);
            ASSERT_EQ(find_invalid_utf8_fast(part), expected);
            invalid += expected != npos;
        }
    }
    EXPECT_GT(invalid, 8000u);  // both outcomes are well represented
    EXPECT_LT(invalid, 72000u);
}

TEST(Utf8Validate, RandomBytesAgree) {
    std::mt19937 random(61);
    for (int i = 0; i < 40000; ++i) {
        std::string text(random() % 70, '\0');
        // Mostly high bytes, so that some texts are well-formed by chance only rarely but
        // the sequences that are break at every possible place.
        for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? 'a' : 0x80 + random() % 128);
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(find_invalid_utf8_fast(text), find_invalid_utf8_scalar(text));
    }
}

}  // namespace
}  // namespace tessary
