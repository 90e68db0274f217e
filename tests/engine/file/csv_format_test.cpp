// The comma-separated dialect: field parsing, format errors and record formatting.
#include "engine/file/csv_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/support/parallel_tasks.h"

namespace tessary {
namespace {

using Fields = std::vector<std::string>;

// Lets a limit case be sized in characters while its bytes differ: the two bytes of "\xC3\xA9"
// repeated n times make 2n bytes but n code points.
std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// The text is built from a plain literal, which std::string reads only up to its first NUL, so
// texts holding a NUL belong in the tests that use the s suffix.
struct ParseCase {
    const char* name;
    std::string text;
    Fields fields;
};

// The expected fields are one flat list, since record ends are not kept. An empty line gives no
// field, but a comma promises one after it: "a,\nb" gives "a", "" and "b", while "\n\r\n" gives
// nothing.
TEST(ParseFields, Dialect) {
    // The mark is ordinary text of the first field. A quote after it is therefore no longer the
    // field's first character, and the comma in bom + "\"a,b\"" splits the field instead of being
    // quoted.
    const std::string bom = "\xEF\xBB\xBF";
    const ParseCase cases[] = {
        {"records in order", "apple,pear\nplum", {"apple", "pear", "plum"}},
        {"empty middle field", "a,,b", {"a", "", "b"}},
        {"empty text", "", {}},
        {"empty lines only", "\n\r\n\r\n\r", {}},
        {"single comma", ",", {"", ""}},
        {"trailing comma", "a,\nb", {"a", "", "b"}},
        {"trailing comma at end of text", "a,", {"a", ""}},
        {"all line ends", "x\r\ny\rz\n\nw", {"x", "y", "z", "w"}},
        {"quoted comma", "\"x,y\",z", {"x,y", "z"}},
        {"doubled quotes", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"empty quoted field", "\"\"", {""}},
        {"text after closing quote", "\"a\"  ,b", {"a  ", "b"}},
        {"quotes after closing quote", "\"a\"b\"c\"", {"ab\"c\""}},
        {"quote inside unquoted field", "a\"b\",c", {"a\"b\"", "c"}},
        {"space before quote", " \"q,r\"", {" \"q", "r\""}},
        {"no trimming", " pear , plum ", {" pear ", " plum "}},
        {"CR LF inside quotes", "\"multi\r\nline\"", {"multi\nline"}},
        {"lone CR inside quotes", "\"a\rb\"\r\"c\nd\"", {"a\nb", "c\nd"}},
        {"open quote runs to end",
         "\"open, and\r\nrest \"\" here\r\n",
         {"open, and\nrest \" here\n"}},
        {"quote as last character", "a,\"", {"a", ""}},
        {"lone quote", "\"", {""}},
        {"quote then doubled quote at end", "\"a\"\"", {"a\""}},
        {"byte-order mark before quote", bom + "\"a,b\"", {bom + "\"a", "b\""}},
        {"byte-order mark alone on a line", bom + "\nx", {bom, "x"}},
        {"other separators are ordinary", "a;b\\c\td", {"a;b\\c\td"}},
        {"other line breaks are ordinary",
         "a\vb\fc\xC2\x85"
         "d\xE2\x80\xA8"
         "e",
         {"a\vb\fc\xC2\x85"
          "d\xE2\x80\xA8"
          "e"}},
        {"non-ASCII", "caf\xC3\xA9,\xF0\x9F\x98\x80", {"caf\xC3\xA9", "\xF0\x9F\x98\x80"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_fields(c.text).to_vector(), c.fields);
    }
}

// The dialect read literally, one character at a time: line ends folded to LF first, then
// the records split. The parser under test works in place and skips plain text in blocks.
Fields parse_literally(std::string_view text) {
    // Folding before splitting makes a CR LF one LF both inside and outside quotes, so the loop
    // below knows a single line end. "\r\r\n" folds to two LFs: the first CR stands alone, the
    // second takes the LF with it.
    std::string folded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            folded += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            folded += text[i];
        }
    }
    Fields fields;
    std::size_t i = 0;
    const std::size_t n = folded.size();
    while (i < n) {
        // An LF where a record would start is an empty line and adds no field. This test belongs
        // here and not in the field loop, where an LF after a comma has to end an empty field.
        if (folded[i] == '\n') {
            ++i;
            continue;
        }
        // Each turn reads one field and pushes it even when nothing is left to read, so "a," gives
        // "a" and then, with i already at n, "".
        for (;;) {
            std::string field;
            // Only a quote that is the field's first character opens quoting. Whatever follows the
            // closing quote is added as it stands up to the next comma or LF, further quotes
            // included: "\"a\"b\"c\"" reads as ab"c".
            if (i < n && folded[i] == '"') {
                // Commas and LFs are plain text in here. A doubled quote adds one quote and skips
                // the second, a single one closes, and an open quote runs to the end of the text
                // without an error.
                for (++i; i < n; ++i) {
                    if (folded[i] != '"') {
                        field += folded[i];
                    } else if (i + 1 < n && folded[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
            }
            while (i < n && folded[i] != ',' && folded[i] != '\n') field += folded[i++];
            fields.push_back(field);
            // Going round again without looking for the end of the text is what gives a trailing
            // comma its empty last field.
            if (i < n && folded[i] == ',') {
                ++i;
                continue;
            }
            if (i < n) ++i;
            break;
        }
    }
    return fields;
}

// The seed is fixed, so a failing text comes up again on the next run with the same standard
// library. The long pieces give the block scan plain runs to skip, and the short ones put quotes
// and line ends at changing distances from them.
TEST(ParseFields, AgreesWithALiteralReadingOnRandomTexts) {
    const std::string_view pieces[] = {
        "a",  "abcdefghijk", "xyzxyzxyzxyzxyzxyzxyz",
        ",",  "\"",          "\"\"",
        "\r", "\n",          "\r\n",
        " ",  "\xC3\xA9",    "\t",
    };
    std::mt19937 random(20221);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int k = length(random); k > 0; --k) text += pieces[piece(random)];
        ASSERT_EQ(parse_fields(text).to_vector(), parse_literally(text))
            << testing::PrintToString(text);
    }
}

// The four are the field between the two commas, the one after "b,", the one before the comma of
// the second line, and the quoted "" after it. The empty line is not a field and is not counted.
TEST(ParseFields, DropModeLeavesOutAndCountsEmptyFields) {
    FieldArena arena = parse_field_arena("a,,b,\n,\"\"\n\nc", EmptyFields::Drop);
    EXPECT_EQ(arena.empty_fields_dropped, 4u);
    EXPECT_EQ(WordList(std::move(arena.bytes), std::move(arena.ends)).to_vector(),
              (Fields{"a", "b", "c"}));
}

// The limit applies to the field as read, not to its bytes in the text. "a\r\n" takes three bytes
// but leaves two characters, so limit / 2 of them just fit, and a "b" after the closing quote of a
// full field is one too many.
TEST(ParseFields, FieldLengthLimitCountsCodePointsOfTheField) {
    const std::size_t limit = max_field_chars;
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"at the limit", std::string(limit, 'a'), true},
        {"one over", std::string(limit + 1, 'a'), false},
        {"one over in a later record", "x\n" + std::string(limit + 1, 'a') + "\ny", false},
        {"two-byte characters at the limit", repeat("\xC3\xA9", limit), true},
        {"two-byte characters one over", repeat("\xC3\xA9", limit + 1), false},
        {"doubled quotes count once", "\"" + repeat("\"\"", limit) + "\"", true},
        {"CR LF inside quotes counts once", "\"" + repeat("a\r\n", limit / 2) + "\"", true},
        {"text after the quote counts", "\"" + std::string(limit, 'a') + "\"b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW(parse_fields(c.text));
        } else {
            EXPECT_THROW(parse_fields(c.text), FormatError);
        }
    }
}

// The s suffix keeps the bytes after the NUL, which a plain literal would lose. The character
// written after \0 must not be an octal digit, or it would become part of the escape.
TEST(ParseFields, NulAnywhereIsAFormatError) {
    using namespace std::string_literals;
    const std::string cases[] = {
        "a\0b"s,
        "\0"s,
        "\"quoted\0\""s,
        "\"a\"\0"s,
        "ok\n\n\0"s,
        "\"open\0"s,
        // inside long plain runs, which are scanned a block at a time
        "abcdefghij\0klmnopqrstuvw"s,
        "x,y,z\nabcdefghijklmnop\0qrstuvwxyz,end"s,
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_THROW(parse_fields(text), FormatError);
    }
}

TEST(ParseFields, NulErrorNamesTheLine) {
    using namespace std::string_literals;
    try {
        parse_fields("a\r\n\"b\nc\"\nd\0"s);
        ADD_FAILURE() << "no FormatError";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("Line 4"), std::string::npos) << e.what();
    }
}

// Each word becomes a record of its own, ended by CR LF. The empty word needs its quotes, because
// a bare empty line would be read back as no field at all.
TEST(FormatRecords, QuotesOnlyWhereNeeded) {
    const struct {
        const char* name;
        WordList words;
        std::string text;
    } cases[] = {
        {"no words", {}, ""},
        {"plain words", {"apple", "pear"}, "apple\r\npear\r\n"},
        {"spaces and tabs stay plain", {" sp ", "t\tab"}, " sp \r\nt\tab\r\n"},
        {"empty word", {""}, "\"\"\r\n"},
        {"comma", {"a,b"}, "\"a,b\"\r\n"},
        {"inner quotes doubled", {"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {"line ends kept inside quotes", {"a\r\nb", "c\rd"}, "\"a\r\nb\"\r\n\"c\rd\"\r\n"},
        {"byte-order mark is not added", {"\xEF\xBB\xBFx"}, "\xEF\xBB\xBFx\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(format_records(c.words), c.text);
    }
}

TEST(FormatRecords, ParsingTheOutputGivesTheWordsBack) {
    // The line break in these words is a lone LF, as a CR would not come back unchanged.
    const WordList words{"apple", "a,b",         "\"quoted\"",          "",   " lead", "trail ",
                         "x\ny",  "caf\xC3\xA9", "\xF0\x9F\x98\x80,\"", "\"", ","};
    EXPECT_EQ(parse_fields(format_records(words)), words);
    // A CR inside a word comes back as the one LF it stands for.
    EXPECT_EQ(parse_fields(format_records({"a\r\nb", "c\rd"})), (WordList{"a\nb", "c\nd"}));
}

// What a parse gives: the fields and the empty ones dropped, or the error's message.
struct ParseOutcome {
    Fields fields;
    std::size_t dropped = 0;
    std::string error;
    // Comparing all three members means a split parse that fails must give the same message as the
    // whole one, line number included.
    bool operator==(const ParseOutcome&) const = default;
};

// An empty span gives the reference parse that the tests compare every split against. If the parse
// throws, fields and dropped keep their initial values, so two failures differ only by their
// messages.
ParseOutcome parse_outcome(const std::string& text, std::span<const std::size_t> splits_from) {
    ParseOutcome outcome;
    try {
        FieldArena arena = parse_field_arena(text, EmptyFields::Drop, splits_from);
        outcome.dropped = arena.empty_fields_dropped;
        outcome.fields = WordList(std::move(arena.bytes), std::move(arena.ends)).to_vector();
    } catch (const FormatError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

// Two parts split from every offset; then 3 and 8 parts, split evenly and at random offsets.
void expect_every_split_agrees(const std::string& text, std::mt19937& random, int rounds) {
    // The reference may itself be an error, which every split then has to repeat. A failed ASSERT
    // below leaves only this helper, so the caller goes on to its next text.
    const ParseOutcome whole = parse_outcome(text, {});
    for (std::size_t from = 0; from <= text.size(); ++from) {
        const std::size_t split[] = {from};
        ASSERT_EQ(parse_outcome(text, split), whole)
            << "split from " << from << " of " << testing::PrintToString(text);
    }
    // Both ends are included, so a split may fall before the first byte or after the last.
    std::uniform_int_distribution<std::size_t> offset(0, text.size());
    for (const std::size_t parts : {1U, 2U, 3U, 8U}) {
        ASSERT_EQ(parse_outcome(text, even_splits(text.size(), parts)), whole) << parts;
        for (int round = 0; round < rounds; ++round) {
            // n parts need n - 1 offsets: one part has none and must equal the reference, eight
            // have seven. They are passed in ascending order, and equal offsets are left in.
            std::vector<std::size_t> splits(parts - 1);
            for (std::size_t& split : splits) split = offset(random);
            std::sort(splits.begin(), splits.end());
            ASSERT_EQ(parse_outcome(text, splits), whole)
                << testing::PrintToString(splits) << " of " << testing::PrintToString(text);
        }
    }
}

TEST(ParseFields, PartsAgreeWithOnePartAtEverySplit) {
    const std::string cases[] = {
        "a,b\nc,d\ne\n",
        "\xEF\xBB\xBF\"a\tb\",c\r\nd\r\n\r\ne",
        "\"quoted\nline\",x\n\"more\r\nlines\"\ny\n\"open to the end\nz",
        "\"a\"\"\nb\"\n\"\"\"\"\nc\"\"\n\"d\" \"e\n\"\nf",
        "x\"y\nz\"\n\"w\n,,\n,\n\n\"\"\n\xC3\xA9\xE2\x82\xAC\n\xF0\x9F\x98\x80,\xCE\xA3\n",
        "a\nb\nc\nd\ne" + std::string(1, '\0') + "f\ng\nh\n",
        "\r\r\n\n\r,\r\n\"\r\n\",\"\n\"\n",
    };
    std::mt19937 random(3);
    for (const std::string& text : cases) expect_every_split_agrees(text, random, 20);
}

// 24 pieces of one or two bytes make at most 48 bytes, short enough to try every offset, and dense
// enough that many splits land inside a CR LF, a doubled quote or a two-byte character.
TEST(ParseFields, PartsAgreeWithOnePartOnRandomTexts) {
    const std::string_view pieces[] = {"ab", ",", "\"", "\"\"", "\r", "\n", "\r\n", "\xC3\xA9"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (int k = 0; k < 24; ++k) text += pieces[piece(random)];
        expect_every_split_agrees(text, random, 3);
    }
}

// The quotes before each split are followed in stretches at once, each from both states it may
// start in: every pair of splits puts the stretch bounds inside quoted fields that span several
// stretches, between the two quotes of a doubled one, and on literal quotes inside fields.
TEST(ParseFields, PartsAgreeWithOnePartWhereQuotesSpanSeveralSplits) {
    const std::string cases[] = {
        "\"a\"\"b\nc\"\"\"\"d\ne\",f\n\"\"\"\"\ng\n",
        "x\"y,\"z\nw\"\n\"p\nq\"\"\"\n\"r\"s\nt\n",
        "\"\"\"\n\"\"\"\n\"\",\"\"\n\"\n\"\"\"\nu\n",
    };
    for (const std::string& text : cases) {
        const ParseOutcome whole = parse_outcome(text, {});
        // Pairs with equal offsets and those at both ends of the text are included. A text of n
        // bytes takes (n + 1)(n + 2) / 2 parses, 276 for the 22 bytes of the last one, so texts
        // added here should stay short.
        for (std::size_t first = 0; first <= text.size(); ++first) {
            for (std::size_t second = first; second <= text.size(); ++second) {
                const std::size_t splits[] = {first, second};
                ASSERT_EQ(parse_outcome(text, splits), whole)
                    << first << ", " << second << " of " << testing::PrintToString(text);
            }
        }
    }
}

// Records of random words of up to `longest` letters, quoted ones among them, until the text
// holds `bytes` bytes, each followed by one of `separators`.
std::string random_records(std::size_t bytes, std::span<const std::string_view> separators,
                           std::size_t longest, std::mt19937& random) {
    std::uniform_int_distribution<int> letter('a', 'z');
    // No word is empty, so empty fields come from the separators alone. Both longest and the
    // number of separators must be at least one, or the ranges here are not valid.
    std::uniform_int_distribution<std::size_t> length(1, longest);
    std::uniform_int_distribution<std::size_t> separator(0, separators.size() - 1);
    std::uniform_int_distribution<int> quoting(0, 15);
    std::string text;
    // The last record may run past the target: with words of up to 9 letters by at most 1 + 9 + 6
    // + 2 = 18 bytes.
    text.reserve(bytes + 32);
    while (text.size() < bytes) {
        // About one word in 16 is quoted.
        const bool quoted = quoting(random) == 0;
        if (quoted) text += '"';
        for (std::size_t n = length(random); n > 0; --n) text += static_cast<char>(letter(random));
        // The doubled quote, the comma and the CR LF are still inside the field, and the last
        // quote closes it. The word abc is written in 10 bytes and read as the 6 bytes of abc",\n,
        // so quoted words also shrink when parsed.
        if (quoted) text += "\"\",\r\n\"";
        text += separators[separator(random)];
    }
    return text;
}

// Parts of several megabytes move down behind the ones before in slices on several threads:
// with a shift shorter than the part (slices keep the next one's cover aside: long words lose
// few bytes to their separators), longer than it (a short last part), too long to keep aside
// (short words), and none at all (the ends of LF-only records with no empty field).
TEST(ParseFields, LargePartsAgreeWithOnePart) {
    const std::string_view crlf_and_commas[] = {",", "\r\n", "\r\n", ",,"};
    const std::string_view mostly_lf[] = {",", "\n", "\n", "\n", "\n", "\r\n", "\n\n"};
    const std::string_view lf_only[] = {",", "\n"};
    struct Case {
        // The span only refers to one of the arrays above, which have to outlive the cases.
        std::span<const std::string_view> separators;
        std::size_t longest;
    };
    // Words of up to 9 letters average 5, so a one-byte separator is about a sixth of the text;
    // with up to 200 letters it is about a hundredth.
    const Case cases[] = {{crlf_and_commas, 9}, {mostly_lf, 9}, {lf_only, 9}, {lf_only, 200}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        const std::string text =
            random_records(std::size_t{40} << 20, c.separators, c.longest, random);
        const ParseOutcome whole = parse_outcome(text, {});
        // Without this check a text that fails to parse would pass every comparison below, as
        // equal error messages hide that no fields were compared.
        ASSERT_TRUE(whole.error.empty()) << whole.error;
        const std::size_t halves[] = {text.size() / 2};
        // This makes a middle part of nearly 20 MiB and a last one of about 1000 bytes.
        const std::size_t short_last[] = {text.size() / 2, text.size() - 1000};
        EXPECT_EQ(parse_outcome(text, halves), whole) << c.longest;
        EXPECT_EQ(parse_outcome(text, short_last), whole) << c.longest;
        EXPECT_EQ(parse_outcome(text, even_splits(text.size(), 5)), whole) << c.longest;
    }
}

TEST(ParseFields, PartsReportALongFieldOnItsLineInTheWholeText) {
    const std::string text = "a\r\nb\nc\n" + std::string(max_field_chars + 1, 'x') + "\nd\n";
    const ParseOutcome whole = parse_outcome(text, {});
    // The space after the 4 keeps a longer number such as 40 from matching.
    ASSERT_NE(whole.error.find("line 4 "), std::string::npos) << whole.error;
    for (std::size_t from : {std::size_t{1}, std::size_t{4}, std::size_t{6}}) {
        const std::size_t split[] = {from};
        EXPECT_EQ(parse_outcome(text, split), whole) << from;
    }
    // The last offset is that of the d, which puts a split after the long field as well as before
    // it.
    const std::size_t splits[] = {1, 4, 6, text.size() - 2};
    EXPECT_EQ(parse_outcome(text, splits), whole);
}

}  // namespace
}  // namespace tessary
