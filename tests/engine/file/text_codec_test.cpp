// Text codec: strict UTF-8 checks and conversion from and to other locale codesets.
#include "engine/file/text_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "engine/support/parallel_tasks.h"

namespace tessary {
namespace {

// Holds the codec to fixed answers: where the first bad UTF-8 byte lies, what a text becomes in a
// named codeset, and which exception a failure throws. The plain scan is checked against
// hand-written offsets, and the scan in parts is then checked against the plain scan. Conversion
// rows run in both directions. The tests share no data; one switches the process locale and puts
// it back.
constexpr auto npos = std::string_view::npos;

struct Utf8Case {
    const char* name;
    std::string bytes;
    // Offset of the lead byte of the bad sequence, not of the byte where it breaks: E2 28 A1 gives
    // 0. npos means valid.
    std::size_t first_invalid;
};

TEST(Utf8Validation, FindsTheFirstInvalidByte) {
    const std::string ascii16 = "abcdefghijklmnop";  // long enough for the 8-byte fast path
    // In the last row, 16 letters, the two bytes C3 A9 and xyz put the cut-off C3 at 16 + 2 + 3 =
    // 21. The byte-order mark literal is split because a hex escape takes in every hex digit after
    // it, the letter a included.
    const Utf8Case cases[] = {
        {"empty", "", npos},
        {"ascii", ascii16 + "q", npos},
        {"two to four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", npos},
        {"highest code point", "\xF4\x8F\xBF\xBF", npos},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a",
         npos},
        {"non-ASCII after fast path", ascii16 + "\xC3\xA9" + ascii16, npos},
        {"overlong two bytes", "ab\xC0\x80", 2},
        {"overlong C1 lead", "\xC1\xBF", 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
        {"high surrogate", "x\xED\xA0\x80", 1},
        {"low surrogate", "\xED\xBF\xBF", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"F5 lead", "\xF5\x80\x80\x80", 0},
        {"lone continuation", "a\x80", 1},
        {"truncated at end", "ok\xE2\x82", 2},
        {"bad continuation", "\xE2\x28\xA1", 0},
        {"invalid after fast path", ascii16 + "\xFF", 16},
        {"invalid inside a mixed block", ascii16 + "\xC3\xA9xyz\xC3", 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find_invalid_utf8(c.bytes), c.first_invalid);
        EXPECT_EQ(is_valid_utf8(c.bytes), c.first_invalid == npos);
    }
}

TEST(Codeset, AsciiAndUtf8NamesAreReadAsUtf8) {
    // ASCII text has the same bytes in UTF-8, so the names for plain ASCII and the C locale can
    // share its path.
    for (const char* name : {"UTF-8", "utf8", "ANSI_X3.4-1968", "C", "POSIX", "US-ASCII"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(is_utf8_codeset(name));
    }
    for (const char* name : {"ISO-8859-1", "ISO-8859-15", "CP1252", "UTF-16"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(is_utf8_codeset(name));
    }
}

TEST(Codeset, PlainCLocaleCountsAsUtf8) {
    // The test switches the locale on purpose, with no other thread running.
    const std::string saved = std::setlocale(LC_ALL, nullptr);  // NOLINT(concurrency-mt-unsafe)
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);            // NOLINT(concurrency-mt-unsafe)
    const std::string codeset = platform_codeset();
    // Restoring needs the copy in saved, since a later setlocale call may overwrite the string an
    // earlier one returned.
    std::setlocale(LC_ALL, saved.c_str());  // NOLINT(concurrency-mt-unsafe)
    EXPECT_EQ(codeset, "UTF-8");
}

// One text in two forms. The failure tests leave the side they do not use empty.
struct ConversionCase {
    const char* codeset;
    std::string encoded;
    std::string utf8;
};

TEST(Codec, DecodesAndEncodesLocaleCodesets) {
    // The euro sign is byte A4 in ISO-8859-15 and 80 in windows-1252, and both must become E2 82
    // AC. EUC-JP adds a character of two bytes.
    const ConversionCase cases[] = {
        {"UTF-8", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"ISO-8859-1", "caf\xE9,na\xEFve", "caf\xC3\xA9,na\xC3\xAFve"},
        {"ISO-8859-15", "\xA4 \xBD", "\xE2\x82\xAC \xC5\x93"},
        {"windows-1252", "\x80\x93q\x94", "\xE2\x82\xAC\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"CP1252", "\x9C", "\xC5\x93"},
        {"EUC-JP", "\xA4\xA2", "\xE3\x81\x82"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeset);
        EXPECT_EQ(decode_to_utf8(c.encoded, c.codeset), c.utf8);
        EXPECT_EQ(encode_from_utf8(c.utf8, c.codeset), c.encoded);
    }
}

TEST(Codec, LongTextGrowsTheOutput) {
    // Each Latin-1 byte becomes two UTF-8 bytes, well past the first output estimate.
    const std::string latin1(100000, '\xE9');
    std::string utf8;
    for (std::size_t i = 0; i < latin1.size(); ++i) utf8 += "\xC3\xA9";
    EXPECT_EQ(decode_to_utf8(latin1, "ISO-8859-1"), utf8);
    EXPECT_EQ(encode_from_utf8(utf8, "ISO-8859-1"), latin1);
}

TEST(Codec, InvalidBytesStopDecoding) {
    // The UTF-8 row holds an overlong form, so decoding has to check the bytes even when there is
    // nothing to convert.
    const ConversionCase cases[] = {
        {"UTF-8", "ok\xC0\xAF", ""},
        {"ISO-8859-7", "a\xD2z", ""},   // unassigned in this code page
        {"EUC-JP", "ab\xA4", ""},       // truncated double-byte character
        {"Shift_JIS", "\x81\x20", ""},  // invalid trail byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeset);
        EXPECT_THROW(decode_to_utf8(c.encoded, c.codeset), EncodingError);
    }
}

TEST(Codec, UnrepresentableCharacterStopsEncoding) {
    // The first two rows fail because the target codeset lacks the character, the third because
    // the text itself is not valid UTF-8.
    const ConversionCase cases[] = {
        {"ISO-8859-1", "", "price 5 \xE2\x82\xAC"},
        {"windows-1252", "", "smile \xF0\x9F\x98\x80"},
        {"UTF-8", "", "bad \xED\xA0\x80 surrogate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeset);
        EXPECT_THROW(encode_from_utf8(c.utf8, c.codeset), EncodingError);
    }
    try {
        encode_from_utf8("a\xE2\x82\xAC", "ISO-8859-1");
        ADD_FAILURE() << "no EncodingError";
    } catch (const EncodingError& e) {
        // The message names the character by code point: E2 82 AC carries the bits of 0x2000 +
        // 0x80 + 0x2C = 0x20AC.
        EXPECT_NE(std::string(e.what()).find("U+20AC"), std::string::npos) << e.what();
    }
}

TEST(Codec, UnknownCodesetIsNotAnEncodingError) {
    EXPECT_THROW(decode_to_utf8("abc", "NO-SUCH-CODESET-42"), UnsupportedCodesetError);
    EXPECT_THROW(encode_from_utf8("abc", "NO-SUCH-CODESET-42"), UnsupportedCodesetError);
}

TEST(Codec, PartsFindTheFirstInvalidByteAtEverySplit) {
    const std::string cases[] = {
        "plain ASCII only",
        "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end",
        "ab\xC3\xA9\xE2\x82",                // truncated at the end
        "a\xE2\x82 b \xC3\xA9 \xFF",         // truncated before a space, then a bad byte
        "\xC3\xA9\x80\x80\x80\xC3\xA9",      // stray continuation bytes
        "x\xED\xA0\x80y\xC0\xAFz",           // a surrogate and an overlong form
        "\xF0\x9F\x98\x80\xF4\x90\x80\x80",  // above U+10FFFF after a valid one
    };
    std::mt19937 random(11);
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::size_t whole = find_invalid_utf8(text);
        // Two parts split anywhere, then 3 and 8 parts evenly and at random offsets.
        for (std::size_t from = 0; from <= text.size() + 1; ++from) {
            // The cut falls inside every multi-byte character, leaves an empty part at either end,
            // and in the last round lies one past the end of the text.
            const std::size_t split[] = {from};
            EXPECT_EQ(find_invalid_utf8_in_parts(text, split), whole) << from;
        }
        std::uniform_int_distribution<std::size_t> offset(0, text.size());
        for (const std::size_t parts : {1U, 2U, 3U, 8U}) {
            EXPECT_EQ(find_invalid_utf8_in_parts(text, even_splits(text.size(), parts)), whole);
            for (int round = 0; round < 50; ++round) {
                // N parts need N - 1 cuts, so one part has none. Sorting puts the random offsets
                // in text order; equal offsets stay and make empty parts.
                std::vector<std::size_t> splits(parts - 1);
                for (std::size_t& split : splits) split = offset(random);
                std::sort(splits.begin(), splits.end());
                EXPECT_EQ(find_invalid_utf8_in_parts(text, splits), whole)
                    << testing::PrintToString(splits);
            }
        }
    }
}

}  // namespace
}  // namespace tessary
