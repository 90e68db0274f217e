// WordList: the arena keeps words, empty ones included, in order.
#include "engine/stored/word_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tessary {
namespace {

TEST(WordList, KeepsWordsInOrderIncludingEmptyAndDuplicates) {
    // The last word is five bytes, since the accented letter takes two in UTF-8. The empty word at
    // index 1 must still count, giving a size of 5.
    WordList list{"apple", "", "pear", "apple", "caf\xc3\xa9"};
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], "apple");
    EXPECT_EQ(list[1], "");
    EXPECT_EQ(list[4], "caf\xc3\xa9");
    EXPECT_EQ(list.to_vector(),
              (std::vector<std::string>{"apple", "", "pear", "apple", "caf\xc3\xa9"}));
    list.push_back("plum");
    EXPECT_EQ(list[5], "plum");
    // Six views must come out of the iterators, so the walk can't stop at the empty word.
    EXPECT_EQ(std::vector<std::string_view>(list.begin(), list.end()).size(), 6u);
}

TEST(WordList, AdoptedArenaMatchesPushedWords) {
    // Each end is the offset just past a word's last byte, so 2, 2, 5 cut the arena into [0, 2)
    // "ab", [2, 2) empty and [2, 5) "cde".
    WordList adopted(std::string("abcde"), WordEnds{2, 2, 5});
    EXPECT_EQ(adopted, (WordList{"ab", "", "cde"}));
    // An end of 3 lies past the two bytes of the arena, so the constructor must throw rather than
    // adopt it.
    EXPECT_THROW(WordList(std::string("ab"), WordEnds{3}), std::invalid_argument);
}

TEST(WordList, ErasesAndInsertsInPlace) {
    const std::vector<std::string> original{"apple", "", "pear", "apple", "caf\xc3\xa9", "fig"};
    // Erased positions count in the original list, inserted ones in the finished list. In "insert
    // around", 8 is where "yz" ends up among nine words, though only six were there to begin with.
    // Both run in ascending order.
    const struct {
        const char* name;
        std::vector<std::size_t> erased;
        std::vector<std::size_t> inserted_at;
        std::vector<std::string_view> inserted;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing", {}, {}, {}, original},
        {"first and last", {0, 5}, {}, {}, {"", "pear", "apple", "caf\xc3\xa9"}},
        {"neighbours", {2, 3}, {}, {}, {"apple", "", "caf\xc3\xa9", "fig"}},
        {"everything", {0, 1, 2, 3, 4, 5}, {}, {}, {}},
        {"insert around",
         {},
         {0, 3, 8},
         {"x", "", "yz"},
         {"x", "apple", "", "", "pear", "apple", "caf\xc3\xa9", "fig", "yz"}},
        {"insert a run",
         {},
         {2, 3, 4},
         {"a", "bb", "ccc"},
         {"apple", "", "a", "bb", "ccc", "pear", "apple", "caf\xc3\xa9", "fig"}},
        {"erase then insert back", {1, 4}, {1, 4}, {"", "caf\xc3\xa9"}, original},
        {"rewrite longer",
         {0, 3},
         {0, 3},
         {"grapefruit", "grapefruit"},
         {"grapefruit", "", "pear", "grapefruit", "caf\xc3\xa9", "fig"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WordList list(original);
        // The erase comes first because the insert positions assume the shortened list: erasing 1
        // and 4 leaves apple, pear, apple, fig, and inserting at 1 and 4 restores the original.
        list.erase(c.erased);
        list.insert(c.inserted_at, c.inserted);
        EXPECT_EQ(list.to_vector(), c.expected);
        EXPECT_EQ(list, WordList(c.expected));  // arena and ends
    }
}

// Enough removed words for the erase to run in parts: runs of kept words of every length
// between them, removals at both ends and side by side, and empty words.
TEST(WordList, ErasesManyWordsInPartsAsOnePass) {
    // The fixed seed gives the same words and removals on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const std::size_t size : {200'000U, 500'003U}) {
        std::vector<std::string> words;
        // Lengths run from 0 to 11 and the letter changes with each index, so a run moved to the
        // wrong place shows up as different bytes.
        for (std::size_t i = 0; i < size; ++i)
            words.push_back(std::string(random() % 12, static_cast<char>('a' + i % 26)));
        // One in 2 leaves mostly short runs of kept words, one in 300 leaves runs of hundreds.
        for (const unsigned one_in : {2U, 7U, 300U}) {
            SCOPED_TRACE(std::to_string(size) + " one in " + std::to_string(one_in));
            std::vector<std::size_t> erased{0, 1};
            std::vector<std::string> expected;
            // The first two words and the last are always removed, outside this loop, which keeps
            // the positions ascending and without duplicates.
            for (std::size_t i = 2; i + 1 < size; ++i) {
                if (random() % one_in == 0)
                    erased.push_back(i);
                else
                    expected.push_back(words[i]);
            }
            erased.push_back(size - 1);
            // A new list for each rate, because the erase changes it while the source words must
            // stay whole.
            WordList list(words);
            list.erase(erased);
            EXPECT_EQ(list, WordList(expected));  // arena and ends
        }
    }
}

TEST(WordList, ReplacesWordsInPlace) {
    const std::vector<std::string> original{"apple", "", "pear", "apple", "caf\xc3\xa9", "fig"};
    // Positions and words pair up by index. "both kinds" shrinks apple by 4 bytes, grows the empty
    // word by 4 and shrinks the fifth word by 2, so later words shift both ways within one call.
    const struct {
        const char* name;
        std::vector<std::size_t> positions;
        std::vector<std::string_view> words;
    } cases[] = {
        {"same sizes", {0, 3}, {"grape", "melon"}},
        {"shorter, at both ends", {0, 5}, {"a", ""}},
        {"shorter, neighbours", {2, 3}, {"", "ap"}},
        {"longer, at both ends", {0, 5}, {"grapefruit", "figs"}},
        {"longer, from empty", {1}, {"kiwi"}},
        {"longer, neighbours", {3, 4}, {"apricots", "cafeteria"}},
        {"both kinds", {0, 1, 4}, {"a", "kiwi", "tea"}},
        {"every word", {0, 1, 2, 3, 4, 5}, {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = original;
        // The expected list comes from plain assignments, one word at a time. Replacing never
        // changes the word count, so the positions hold throughout.
        for (std::size_t k = 0; k < c.positions.size(); ++k)
            expected[c.positions[k]] = std::string(c.words[k]);
        WordList list(original);
        list.replace(c.positions, c.words);
        EXPECT_EQ(list, WordList(expected));  // arena and ends
    }
}

}  // namespace
}  // namespace tessary
