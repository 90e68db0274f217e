// UTF-8 decoding, encoding and counting: the strict decoder against ICU's, every scalar value
// through the encoder and both decoders, and the eight-byte count against a byte-by-byte one.
#include "engine/unicode/utf8.h"
#include "utf8_test_support.h"

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(Utf8, ContinuationBytesAreExactly80ToBF) {
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(is_continuation_byte(static_cast<char>(value)), value >= 0x80 && value < 0xC0);
        EXPECT_EQ(is_continuation_byte(static_cast<unsigned char>(value)),
                  value >= 0x80 && value < 0xC0);
    }
}

// Every scalar value: the encoder writes what an independent encoder writes, and both
// decoders read it back whole.
TEST(Utf8, EveryScalarValueRoundTrips) {
    std::string encoded;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (is_surrogate(c)) continue;
        encoded.clear();
        append_utf8(c, encoded);
        ASSERT_EQ(encoded, utf8_of(c)) << std::hex << static_cast<unsigned>(c);
        std::size_t pos = 0;
        ASSERT_EQ(next_code_point(encoded, pos), c);
        ASSERT_EQ(pos, encoded.size());
        pos = 0;
        char32_t strict = 0;
        ASSERT_TRUE(decode_strict(encoded, pos, strict));
        ASSERT_EQ(strict, c);
        ASSERT_EQ(pos, encoded.size());
    }
}

// The strict decoder accepts exactly what ICU's does, with the same value and length: every
// lead byte, every second byte, and third and fourth bytes at the edges of the ranges, cut
// short at every length.
TEST(Utf8, StrictDecoderAgreesWithIcu) {
    const std::vector<unsigned char> edges = {0x00, 0x7F, 0x80, 0x8F, 0x90,
                                              0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    const std::vector<unsigned char> continuation = {0x80};
    unsigned char bytes[4];
    for (int lead = 0; lead < 256; ++lead) {
        // Only three- and four-byte leads look at the third byte, only four-byte ones at the
        // fourth.
        const auto& thirds = lead >= 0xE0 ? edges : continuation;
        const auto& fourths = lead >= 0xF0 ? edges : continuation;
        for (int second = 0; second < 256; ++second) {
            for (unsigned char third : thirds) {
                for (unsigned char fourth : fourths) {
                    bytes[0] = static_cast<unsigned char>(lead);
                    bytes[1] = static_cast<unsigned char>(second);
                    bytes[2] = third;
                    bytes[3] = fourth;
                    for (int size = 1; size <= 4; ++size) {
                        const std::string_view text(reinterpret_cast<const char*>(bytes),
                                                    static_cast<std::size_t>(size));
                        int32_t icu_end = 0;
                        UChar32 icu_c = 0;
                        U8_NEXT(bytes, icu_end, size, icu_c);
                        std::size_t pos = 0;
                        char32_t c = 0;
                        const bool decoded = decode_strict(text, pos, c);
                        ASSERT_EQ(decoded, icu_c >= 0) << testing::PrintToString(std::string(text));
                        if (decoded) {
                            ASSERT_EQ(c, static_cast<char32_t>(icu_c));
                            ASSERT_EQ(pos, static_cast<std::size_t>(icu_end));
                        } else {
                            ASSERT_EQ(pos, 0u);
                        }
                    }
                }
            }
        }
    }
}

struct Lenient {
    const char* bytes;
    char32_t code_point;
    std::size_t length;
};

// The lenient decoder gives U+FFFD and one byte for a byte that starts nothing, a sequence cut
// short or one lacking a continuation; a sequence of the right shape is taken as it stands.
TEST(Utf8, LenientDecoderReplacesBrokenSequencesOneByteAtATime) {
    const Lenient cases[] = {
        {"\xC3", 0xFFFD, 1},
        {"\x80", 0xFFFD, 1},
        {"\xBF", 0xFFFD, 1},
        {"\xE2\x82", 0xFFFD, 1},
        {"\xF0\x9D\x94", 0xFFFD, 1},
        {"\xC3(", 0xFFFD, 1},
        {"\xE2\x28\xA1", 0xFFFD, 1},
        {"\xF0\x9F\x98\x28", 0xFFFD, 1},
        {"\xF8\x88\x80\x80\x80", 0xFFFD, 1},
        {"\xFF", 0xFFFD, 1},
        // The right shape, ill-formed all the same: read text never holds these.
        {"\xC1\x81", 0x41, 2},
        {"\xED\xA0\x80", 0xD800, 3},
        {"\xF5\x80\x80\x80", 0x140000, 4},
    };
    for (const Lenient& c : cases) {
        const std::string bytes = c.bytes;
        SCOPED_TRACE(testing::PrintToString(bytes));
        std::size_t pos = 0;
        EXPECT_EQ(next_code_point(bytes, pos), c.code_point);
        EXPECT_EQ(pos, c.length);
        std::size_t strict_pos = 0;
        char32_t strict = 0;
        EXPECT_FALSE(decode_strict(bytes, strict_pos, strict));
        EXPECT_EQ(strict_pos, 0u);
    }
    // Decoding goes on after a broken sequence, from the byte after its lead.
    const std::string text = "a\xE2\x82\xC3\xA9\xF0\x9D\x94\xB8";
    std::vector<char32_t> decoded;
    for (std::size_t pos = 0; pos < text.size();) decoded.push_back(next_code_point(text, pos));
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', 0xFFFD, 0xFFFD, 0xE9, 0x1D538}));
}

std::size_t plain_continuation_count(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char b) {
        const auto byte = static_cast<unsigned char>(b);
        return byte >= 0x80 && byte < 0xC0;
    }));
}

// One byte that a wrong mask or shift would miscount, at every position of texts past five
// eight-byte words, then random texts of those bytes.
TEST(Utf8, CountsContinuationBytesEightAtATime) {
    const std::string tricky = {'\x80', '\xBF', '\xC0', '\xC3', '\xFF', '\x7F', '\x40', '\x01'};
    std::vector<std::string> texts;
    for (std::size_t size = 0; size <= 40; ++size) {
        const std::string background = std::string(size, 'a');
        texts.push_back(background);
        texts.push_back(std::string(size, '\x80'));
        for (std::size_t at = 0; at < size; ++at) {
            for (char byte : tricky) {
                std::string text = background;
                text[at] = byte;
                texts.push_back(text);
            }
        }
    }
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        std::string text(random() % 100, 'a');
        for (char& c : text) c = tricky[random() % tricky.size()];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::PrintToString(text));
        ASSERT_EQ(count_continuation_bytes(text), plain_continuation_count(text));
        // Unaligned starts: the eight-byte loads begin wherever the text does.
        if (text.size() > 3) {
            const std::string_view tail = std::string_view(text).substr(3);
            ASSERT_EQ(count_continuation_bytes(tail), plain_continuation_count(tail));
        }
    }
}

}  // namespace
}  // namespace tessary
