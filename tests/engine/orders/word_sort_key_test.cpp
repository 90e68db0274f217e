// Sort keys: the table road against the character road, and key order against the word
// comparison over every BMP character.
#include "engine/orders/word_sort_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/rules/word_table.h"
#include "engine/unicode/unicode_text.h"
#include "utf8_test_support.h"

namespace tessary {
namespace {

// Holds the sort keys against two references. Keys sorted as bytes must give the order and ties of
// cmp_items_words, and word_sort_key must equal, byte for byte, the key built here character by
// character. A third check stores keys back to back, compacts them and compares every pair with
// fresh, uncompacted keys. The generated words come from generators with fixed seeds. Each call
// here starts with an empty key and scratch buffer, so nothing carries over from one word to the
// next.
std::string key_by_character(std::string_view word) {
    std::string key;
    std::string scratch;
    append_word_sort_key_by_character(word, key, scratch);
    return key;
}

// Words of one and two characters from every block, sorted by key: each neighbour pair must
// be in the word comparison's order, and tied exactly when the comparison says equal.
TEST(WordSortKey, KeyOrderIsTheWordComparisonsOrderAcrossEveryBlock) {
    std::vector<std::string> words;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (!is_surrogate(c)) words.push_back(utf8_of(c));
    }
    // 0x3F1 is 1009, so this takes 1,040 characters spread over the range above the BMP instead of
    // all of them. U+10400 lies 1,024 past the start, between two steps, and so has to be added by
    // itself.
    for (char32_t c = 0x10000; c <= 0x10FFFF; c += 0x3F1) words.push_back(utf8_of(c));
    words.push_back(utf8_of(0x10400));  // an astral capital
    std::mt19937 random(7);
    // Fixed before the pairs are added, so that each random index picks a single character and
    // never a pair that the loop has already appended.
    const std::size_t singles = words.size();
    for (int i = 0; i < 40000; ++i)
        words.push_back(words[random() % singles] + words[random() % singles]);
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const std::string& word : words) keyed.emplace_back(word_sort_key(word), word);
    // Pairs compare by key first, as unsigned bytes, and by the word itself only when the keys are
    // equal. Words with equal keys therefore end up next to each other, where the loop below can
    // see the tie.
    std::sort(keyed.begin(), keyed.end());
    std::size_t out_of_order = 0;
    for (std::size_t i = 1; i < keyed.size(); ++i) {
        const int by_comparison = cmp_items_words(keyed[i - 1].second, keyed[i].second);
        const bool tied = keyed[i - 1].first == keyed[i].first;
        // Two ways to fail: the comparison puts the later word first, or the keys and the
        // comparison disagree about a tie. A word drawn twice passes, with equal keys and a
        // comparison of 0.
        if (by_comparison > 0 || tied != (by_comparison == 0)) {
            // Only the first five bad pairs are printed, but the count goes on, so the final check
            // still reports how many there were.
            if (++out_of_order <= 5) {
                ADD_FAILURE() << testing::PrintToString(keyed[i - 1].second) << " before "
                              << testing::PrintToString(keyed[i].second);
            }
        }
    }
    EXPECT_EQ(out_of_order, 0u);
}

// `compacts` says whether the stored keys must get shorter. Where it is false their size must not
// drop, and the order of every pair is checked all the same.
struct CompactCase {
    const char* name;
    std::vector<std::string> pieces;
    bool compacts;
};

// std::string::compare promises only the sign of its result, so two results can be compared only
// after this reduction to -1, 0 or 1.
int sign(int x) {
    return (x > 0) - (x < 0);
}

// Keys of non-ASCII words stored one after another and compacted, as the Word order stores
// them, against ASCII words' keys, which are never stored: every pair keeps its order.
TEST(WordSortKey, CompactedKeysKeepTheirOrder) {
    std::vector<std::string> many_ideographs;
    for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) many_ideographs.push_back(utf8_of(c));
    const CompactCase cases[] = {
        {"one alphabet with ASCII, marks, ideographs and astral letters",
         {"\u0430", "\u0416", "\u044F",     "\u0456",     "\u0491", "a",      "Z",
          "7",      "-",      "'",          " ",          "\u00AB", "\u0301", "\u4E2D",
          "\u3400", "\uAC00", "\U00010400", "\U0001F600", "\u00E9", "\u03A3", "\u0130"},
         true},
        {"more ideographs than byte values", many_ideographs, false},
    };
    std::mt19937 random(3);
    for (const CompactCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> words;
        for (int i = 0; i < 400; ++i) {
            std::string word;
            const int n = static_cast<int>(random() % 6);
            for (int j = 0; j < n; ++j) word += c.pieces[random() % c.pieces.size()];
            words.push_back(word);
        }
        std::string stored;
        WordEnds ends;
        std::string scratch;
        // words.size() marks a word without a stored key. It cannot clash with a real slot, as at
        // most words.size() keys are stored and their slots stop one below it.
        std::vector<std::size_t> slot(words.size(), words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (is_ascii(words[i])) continue;
            slot[i] = ends.size();
            append_word_sort_key(words[i], stored, scratch);
            // The end is taken after the append, so it is the offset just past this word's key and
            // also the start of the next one.
            ends.push_back(stored.size());
        }
        const std::size_t before = stored.size();
        // Changes both the bytes and the ends, so the old size has to be read before this call and
        // the keys cut out only after it.
        compact_sort_keys(stored, ends);
        EXPECT_EQ(stored.size() < before, c.compacts);
        const auto key = [&](std::size_t i) {
            if (slot[i] == words.size()) return word_sort_key(words[i]);
            // Slot k runs from the end of slot k - 1 to its own end, and slot 0 starts at 0. With
            // ends 4 and 9, slot 1 starts at 4 and is 5 bytes long.
            const std::size_t begin = slot[i] == 0 ? 0 : ends[slot[i] - 1];
            return stored.substr(begin, ends[slot[i]] - begin);
        };
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::size_t j = 0; j < words.size(); ++j) {
                // The bytes of a compacted key may differ from the fresh key, so only the order is
                // compared. Pairs of a stored and an ASCII word matter most: one side is compacted
                // and the other is not.
                const int original = word_sort_key(words[i]).compare(word_sort_key(words[j]));
                ASSERT_EQ(sign(key(i).compare(key(j))), sign(original))
                    << testing::PrintToString(words[i]) << " vs "
                    << testing::PrintToString(words[j]);
            }
        }
    }
}

// Each character alone, after a cased letter (for the capital sigma), and between an ASCII
// letter and a character beyond the BMP.
TEST(WordSortKey, TableKeyEqualsTheCharacterKeyForEveryBmpCharacter) {
    std::vector<char32_t> differing;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (is_surrogate(c)) continue;
        const std::string one = utf8_of(c);
        for (const std::string& word : {one, "\u0391" + one, "b" + one + "\U0001D538"}) {
            if (word_sort_key(word) != key_by_character(word)) {
                differing.push_back(c);
                // One failing word is enough, so each character is listed at most once.
                break;
            }
        }
    }
    EXPECT_EQ(differing, std::vector<char32_t>{});
}

TEST(WordSortKey, TableKeyEqualsTheCharacterKeyOnMixedAndMalformedWords) {
    // The last seven pieces are malformed UTF-8: an impossible byte, two cut-off sequences, two
    // overlong forms, an encoded surrogate and a value above U+10FFFF. No piece starts with a
    // continuation byte, so a cut-off sequence stays cut off whatever follows it.
    const std::vector<std::string> pieces = {"A",
                                             "z",
                                             "7",
                                             "-",
                                             " ",
                                             "\u03A3",
                                             "\u03C3",
                                             "'",
                                             ".",
                                             "\u0301",
                                             "\u0130",
                                             "\u00C9",
                                             "\u0416",
                                             "\u212A",
                                             "\u1E9E",
                                             "\u4E2D",
                                             "\u00B2",
                                             "\uFF21",
                                             "\U00010400",
                                             "\U0001F600",
                                             "\xFF",
                                             "\xC3",
                                             "\xE2\x82",
                                             "\xC0\xAF",
                                             "\xED\xA0\x80",
                                             "\xF4\x90\x80\x80",
                                             "\xE0\x80\x80"};
    std::mt19937 random(16);
    for (int i = 0; i < 50000; ++i) {
        std::string word;
        const int n = static_cast<int>(random() % 8);
        for (int j = 0; j < n; ++j) word += pieces[random() % pieces.size()];
        SCOPED_TRACE(testing::PrintToString(word));
        ASSERT_EQ(word_sort_key(word), key_by_character(word));
    }
}

TEST(WordSortKey, AppendsAfterWhatTheKeyBufferHolds) {
    for (const std::string word : {"\u0416\u0430\u0431\u0430", "\u039F\u03A3", "\xC3x"}) {
        SCOPED_TRACE(testing::PrintToString(word));
        // The buffer is filled beforehand because keys are stored one after another in a single
        // string. An append that cleared or rewrote earlier bytes would damage the keys already
        // there.
        std::string key = "prefix";
        std::string scratch;
        append_word_sort_key(word, key, scratch);
        EXPECT_EQ(key, "prefix" + key_by_character(word));
    }
}

}  // namespace
}  // namespace tessary
