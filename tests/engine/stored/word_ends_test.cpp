// WordEnds: four-byte ends that still give exact offsets past every 4 GiB boundary.
#include "engine/stored/word_ends.h"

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

// Ends written as their low 32 bits into an opened room, as a parse in parts writes them, come
// out as the same WordEnds as pushed ones, across every 4 GiB boundary they pass.
TEST(WordEnds, ARoomFilledWithLowBitsEqualsPushedEnds) {
    const std::vector<std::size_t> offsets{0,           3,           k4G - 1,     k4G,
                                           k4G,         k4G + 5,     2 * k4G - 2, 2 * k4G + 7,
                                           2 * k4G + 7, 3 * k4G - 1, 3 * k4G + 1};
    for (const std::size_t kept : {offsets.size(), std::size_t{4}, std::size_t{0}}) {
        SCOPED_TRACE(kept);
        WordEnds filled = from({1, 2});  // what it held before is let go
        std::uint32_t* room = filled.open_room(offsets.size() + 3);
        for (std::size_t i = 0; i < offsets.size(); ++i)
            room[i] = static_cast<std::uint32_t>(offsets[i]);
        const std::vector<std::size_t> expected(
            offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(kept));
        filled.close_room(kept, kept == 0 ? 0 : expected.back());
        EXPECT_EQ(filled, from(expected));
        EXPECT_EQ(values(filled), expected);
    }
}

TEST(WordEnds, FindsTheFirstWordEndingAfterAnOffset) {
    const WordEnds ends = from(kAcrossBoundaries);
    const struct {
        std::size_t offset;
        std::size_t first;
    } cases[] = {{0, 1},   {2, 1},       {3, 2},           {k4G - 1, 3},
                 {k4G, 5}, {2 * k4G, 6}, {3 * k4G + 7, 8}, {4 * k4G + 1, 10}};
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
    EXPECT_EQ(seen,
              std::vector<std::size_t>(kAcrossBoundaries.begin() + 3, kAcrossBoundaries.end()));
    EXPECT_EQ(values(ends), expected);
    EXPECT_EQ(ends, from(expected));
}

// Word sizes from ends, and ends from sizes: the plain model of erase and insert.
std::vector<std::size_t> sizes_of(const std::vector<std::size_t>& ends) {
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < ends.size(); ++i) sizes.push_back(ends[i] - (i ? ends[i - 1] : 0));
    return sizes;
}

std::vector<std::size_t> ends_of(const std::vector<std::size_t>& sizes) {
    std::vector<std::size_t> ends;
    std::size_t end = 0;
    for (std::size_t size : sizes) ends.push_back(end += size);
    return ends;
}

TEST(WordEnds, ErasesAndInsertsWordsAcrossBoundaries) {
    // Words of 0, 3 bytes, almost 4 GiB, a word of 12 GiB crossing several boundaries at once.
    const struct {
        const char* name;
        std::vector<std::size_t> positions;
        std::vector<std::size_t> inserted_sizes;  // empty: an erase
        bool resize = false;                      // the sizes replace those of the words
    } cases[] = {
        {"erase the first", {0}, {}},
        {"erase the long word", {6}, {}},
        {"erase before and after a boundary", {2, 3, 9}, {}},
        {"erase the last", {9}, {}},
        {"insert at the front", {0}, {5}},
        {"insert past a boundary", {2, 4}, {k4G, 0}},
        {"insert at the end", {10, 11}, {1, 3 * k4G}},
        {"insert runs", {1, 2, 3, 8}, {7, 0, 2, 9}},
        {"shrink below a boundary", {1}, {0}, true},
        {"grow the first word past a boundary", {0}, {k4G}, true},
        {"shrink the long word under the boundaries it crossed", {6}, {1}, true},
        {"grow and shrink", {2, 5, 9}, {0, 3, k4G}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WordEnds ends = from(kAcrossBoundaries);
        std::vector<std::size_t> sizes = sizes_of(kAcrossBoundaries);
        if (c.resize) {
            for (std::size_t k = 0; k < c.positions.size(); ++k)
                sizes[c.positions[k]] = c.inserted_sizes[k];
            ends.resize_words(c.positions, c.inserted_sizes);
        } else if (c.inserted_sizes.empty()) {
            for (std::size_t k = c.positions.size(); k-- > 0;)
                sizes.erase(sizes.begin() + static_cast<std::ptrdiff_t>(c.positions[k]));
            ends.erase_words(c.positions);
        } else {
            for (std::size_t k = 0; k < c.positions.size(); ++k)
                sizes.insert(sizes.begin() + static_cast<std::ptrdiff_t>(c.positions[k]),
                             c.inserted_sizes[k]);
            ends.insert_words(c.positions, c.inserted_sizes);
        }
        EXPECT_EQ(values(ends), ends_of(sizes));
        EXPECT_EQ(ends, from(ends_of(sizes)));  // the wraps too
    }
}

TEST(WordEnds, EditsBelow4GiBThatCrossTheBoundary) {
    WordEnds grown = from({1, 2, 3});
    grown.resize_words({1}, {k4G});
    EXPECT_EQ(grown, from({1, 1 + k4G, 2 + k4G}));
    WordEnds inserted = from({1, 2, 3});
    inserted.insert_words({0, 2}, {k4G, 5});
    EXPECT_EQ(inserted, from({k4G, k4G + 1, k4G + 6, k4G + 7, k4G + 8}));
}

}  // namespace
}  // namespace tessary
