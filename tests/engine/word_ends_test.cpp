// WordEnds: four-byte ends that still give exact offsets past every 4 GiB boundary.
#include "engine/word_ends.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessary {
namespace {

constexpr std::size_t k4G = std::size_t{1} << 32;

std::vector<std::size_t> values(const WordEnds& ends) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < ends.size(); ++i) out.push_back(ends[i]);
    return out;
}

WordEnds from(const std::vector<std::size_t>& offsets) {
    WordEnds ends;
    for (std::size_t end : offsets) ends.push_back(end);
    return ends;
}

// Offsets below, at and across 4 GiB boundaries, including a word longer than 4 GiB that
// crosses two of them at once and empty words sitting on a boundary.
const std::vector<std::size_t> kAcrossBoundaries{
    0, 3, k4G - 1, k4G, k4G, k4G + 5, 3 * k4G + 7, 3 * k4G + 7, 4 * k4G - 1, 4 * k4G + 1};

TEST(WordEnds, GivesBackEveryOffsetAcrossBoundaries) {
    const WordEnds ends = from(kAcrossBoundaries);
    EXPECT_EQ(values(ends), kAcrossBoundaries);
    EXPECT_EQ(ends.back(), 4 * k4G + 1);
    EXPECT_EQ(ends, from(kAcrossBoundaries));
    EXPECT_FALSE(ends == from({0, 3, k4G - 1}));
    // Same low 32 bits, different offsets.
    EXPECT_FALSE(from({5, k4G + 5}) == from({5, 5}));
}

TEST(WordEnds, FindsTheFirstWordEndingAfterAnOffset) {
    const WordEnds ends = from(kAcrossBoundaries);
    const struct {
        std::size_t offset;
        std::size_t first;
    } cases[] = {{0, 1}, {2, 1}, {3, 2}, {k4G - 1, 3}, {k4G, 5}, {2 * k4G, 6},
                 {3 * k4G + 7, 8}, {4 * k4G + 1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(ends.first_ending_after(c.offset), c.first);
    }
    EXPECT_EQ(WordEnds{}.first_ending_after(0), 0u);
}

TEST(WordEnds, LowersEndsBackAcrossBoundaries) {
    // Taking 2 GiB off every end from word 3 on moves some ends below the boundary they had
    // passed, and one word's two boundaries to two different words.
    WordEnds ends = from(kAcrossBoundaries);
    std::vector<std::size_t> expected = kAcrossBoundaries;
    constexpr std::size_t kCut = k4G / 2;
    for (std::size_t i = 3; i < expected.size(); ++i) expected[i] -= kCut;
    std::vector<std::size_t> seen;
    ends.lower_from(3, [&](std::size_t end) {
        seen.push_back(end);
        return end - kCut;
    });
    EXPECT_EQ(seen, std::vector<std::size_t>(kAcrossBoundaries.begin() + 3, kAcrossBoundaries.end()));
    EXPECT_EQ(values(ends), expected);
    EXPECT_EQ(ends, from(expected));
}

}  // namespace
}  // namespace tessary
