// Byte helpers: single-byte ASCII tests, word equality by loads, and every block-at-a-time scan
// checked against a byte-by-byte reference, in its SSE2 and its scalar form.
#include "engine/support/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tessary {
namespace {

std::string trace(std::string_view text, std::size_t from = 0) {
    return testing::PrintToString(std::string(text)) + " from " + std::to_string(from);
}

// ---- single bytes ----

TEST(ByteScan, AsciiByteTestsHoldForEveryByte) {
    for (int value = 0; value < 256; ++value) {
        const auto c = static_cast<char>(value);
        SCOPED_TRACE(value);
        const bool upper = value >= 'A' && value <= 'Z';
        const bool lower = value >= 'a' && value <= 'z';
        EXPECT_EQ(is_ascii_letter(c), upper || lower);
        EXPECT_EQ(is_ascii_digit(c), value >= '0' && value <= '9');
        EXPECT_EQ(ascii_lower(c), upper ? static_cast<char>(value + 32) : c);
    }
}

TEST(ByteScan, AppendAsciiLowerLowersOnlyCapitalsAndKeepsWhatWasThere) {
    std::string all;
    for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
    std::string out = "KEEP";
    append_ascii_lower(all.data(), all.size(), out);
    ASSERT_EQ(out.size(), 4 + all.size());
    EXPECT_EQ(out.substr(0, 4), "KEEP");
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[4 + i], ascii_lower(all[i]));
    }
}

// Every length up to past the sixteen-byte loads, equal or differing in one byte anywhere,
// including the bytes that only one of two overlapping loads covers.
TEST(ByteScan, SameBytesAgreesWithStringEquality) {
    for (std::size_t n = 0; n <= 20; ++n) {
        const std::string a = std::string("abcdefghijklmnopqrstu").substr(0, n);
        EXPECT_TRUE(same_bytes(a, a + "")) << n;
        EXPECT_FALSE(same_bytes(a, a + "x")) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = static_cast<char>(b[at] ^ 0x80);
            EXPECT_FALSE(same_bytes(a, b)) << n << " differing at " << at;
        }
    }
}

// ---- whole-text scans ----

// Bytes that a wrong mask, shift, sign or borrow would take for a stop, a separator or a
// non-ASCII byte: each interesting byte with its top bit flipped, neighbours and small ones.
const std::string kNearMisses = {'a',    'Z',    ' ',    '!',    '+',    '-',    '\x01', '\x09',
                                 '\x0B', '\x0C', '\x0E', '\x7F', '\xAC', '\x8A', '\x8D', '"'};

struct Placement {
    std::string text;
    std::size_t from;
};

// One interesting byte at every position of texts up to 40 bytes long (past two sixteen-byte
// blocks and five eight-byte words), over a background of near misses. The loads are
// unaligned, so the blocks start at the scan's start: a few starts before the byte, and the
// byte itself, cover every distance from the start and every length left after it.
std::vector<Placement> placements(const std::string& interesting) {
    std::vector<Placement> cases;
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string background(size, 'a');
        for (std::size_t i = 0; i < size; ++i) background[i] = kNearMisses[i % kNearMisses.size()];
        cases.push_back({background, 0});
        cases.push_back({background, size});
        for (char byte : interesting) {
            for (std::size_t at = 0; at < size; ++at) {
                std::string text = background;
                text[at] = byte;
                for (std::size_t from :
                     {std::size_t{0}, std::size_t{1}, std::size_t{9}, std::size_t{17}, at}) {
                    if (from <= at) cases.push_back({text, from});
                }
            }
        }
    }
    return cases;
}

// Random texts of some length drawn from `alphabet`, with random starts.
std::vector<Placement> random_texts(const std::string& alphabet, std::size_t max_size, int count) {
    std::mt19937 random(7);
    std::vector<Placement> cases;
    for (int i = 0; i < count; ++i) {
        std::string text(random() % (max_size + 1), 'a');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        cases.push_back({text, text.empty() ? 0 : random() % text.size()});
    }
    return cases;
}

std::vector<Placement> scan_cases(const std::string& interesting) {
    std::vector<Placement> cases = placements(interesting);
    for (const Placement& random : random_texts(interesting + kNearMisses, 200, 3000)) {
        cases.push_back(random);
    }
    return cases;
}

const std::string kNonAscii = {'\x80', '\xC3', '\xFF', '\xBF'};

std::size_t reference_find_non_ascii(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
    }
    return text.size();
}

TEST(ByteScan, FindNonAsciiGivesTheFirstHighByteInBothForms) {
    for (const Placement& c : scan_cases(kNonAscii)) {
        SCOPED_TRACE(trace(c.text, c.from));
        const std::size_t expected = reference_find_non_ascii(c.text, c.from);
        ASSERT_EQ(find_non_ascii(c.text.data(), c.from, c.text.size()), expected);
        ASSERT_EQ(scalar::find_non_ascii(c.text.data(), c.from, c.text.size()), expected);
        ASSERT_EQ(is_ascii(std::string_view(c.text).substr(c.from)), expected == c.text.size());
        // The size bounds the search: nothing at or after it is looked at.
        const std::size_t bound = (c.from + c.text.size()) / 2;
        const std::size_t bounded = std::min(expected, bound);
        ASSERT_EQ(find_non_ascii(c.text.data(), c.from, bound), bounded);
        ASSERT_EQ(scalar::find_non_ascii(c.text.data(), c.from, bound), bounded);
    }
}

const std::string kSeparators = {',', '\n', '\r'};

// Commas, LFs, and CRs that no LF follows.
std::size_t reference_separators(std::string_view text) {
    std::size_t separators = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool lone_carriage_return =
            text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        if (text[i] == ',' || text[i] == '\n' || lone_carriage_return) ++separators;
    }
    return separators;
}

TEST(ByteScan, CountsFieldSeparatorsInBothForms) {
    std::vector<Placement> cases = scan_cases(kSeparators + '\0');
    // Past the 255 blocks that the SSE2 form's byte counters hold before they are summed.
    for (std::size_t size : {4080, 4081, 4096, 8160, 8200}) {
        cases.push_back({std::string(size, ','), 0});
        cases.push_back({std::string(size, '\n'), 1});
        std::string line_ends;
        while (line_ends.size() < size) line_ends += "\r\n\r\r";
        cases.push_back({line_ends, 0});
        cases.push_back({line_ends, 1});
    }
    for (const Placement& random : random_texts(kSeparators + "a\xAC", 10000, 20)) {
        cases.push_back(random);
    }
    for (const Placement& c : cases) {
        const std::string_view text = std::string_view(c.text).substr(c.from);
        SCOPED_TRACE(trace(text));
        ASSERT_EQ(count_field_separators(text), reference_separators(text));
        ASSERT_EQ(scalar::count_field_separators(text), reference_separators(text));
    }
}

using MoveUntilFieldStop = void (*)(char*, std::size_t&, std::size_t&, std::size_t);

// Moves the run at `from` down by `gap` bytes with `move` and checks where both offsets end,
// the moved bytes, and that nothing before them or from the stop on was touched.
void check_move(MoveUntilFieldStop move, const std::string& original, std::size_t from,
                std::size_t gap) {
    const std::size_t stop = original.find_first_of(std::string(",\r\n\0", 4), from);
    const std::size_t length = (stop == std::string::npos ? original.size() : stop) - from;
    std::string text = original;
    const std::size_t to = from - gap;
    std::size_t read = from;
    std::size_t write = to;
    move(text.data(), read, write, text.size());
    ASSERT_EQ(read, from + length);
    ASSERT_EQ(write, to + length);
    EXPECT_EQ(text.substr(to, length), original.substr(from, length));
    EXPECT_EQ(text.substr(from + length), original.substr(from + length));
    EXPECT_EQ(text.substr(0, to), original.substr(0, to));
}

TEST(ByteScan, MovesUntilTheFieldStopInBothForms) {
    const MoveUntilFieldStop forms[] = {move_until_field_stop, scalar::move_until_field_stop};
    for (const Placement& c : scan_cases(kSeparators + '\0')) {
        // In place, and moved down by less, exactly and more than a word or a block.
        for (std::size_t gap : {0, 1, 7, 8, 9, 15, 16, 17}) {
            if (gap > c.from) break;
            for (MoveUntilFieldStop move : forms) {
                SCOPED_TRACE(trace(c.text, c.from) + " gap " + std::to_string(gap) +
                             (move == forms[0] ? " default form" : " scalar form"));
                check_move(move, c.text, c.from, gap);
                if (testing::Test::HasFailure()) return;
            }
        }
    }
}

}  // namespace
}  // namespace tessary
