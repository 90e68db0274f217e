// WordList: the arena keeps words, empty ones included, in order.
#include "engine/word_list.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

// Checks that a list reads back the words it was given, and that one built from joined bytes and
// end offsets equals one built word by word.
TEST(WordList, KeepsWordsInOrderIncludingEmptyAndDuplicates) {
    WordList list{"apple", "", "pear", "apple", "caf\xc3\xa9"};
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], "apple");
    EXPECT_EQ(list[1], "");
    EXPECT_EQ(list[4], "caf\xc3\xa9");
    EXPECT_EQ(list.to_vector(), (std::vector<std::string>{"apple", "", "pear", "apple", "caf\xc3\xa9"}));
    list.push_back("plum");
    EXPECT_EQ(list[5], "plum");
    EXPECT_EQ(std::vector<std::string_view>(list.begin(), list.end()).size(), 6u);
}

TEST(WordList, AdoptedArenaMatchesPushedWords) {
    // Each end is exclusive and starts the next word: 2, 2, 5 cut "abcde" into [0,2), the empty
    // [2,2) and [2,5).
    WordList adopted(std::string("abcde"), WordEnds{2, 2, 5});
    EXPECT_EQ(adopted, (WordList{"ab", "", "cde"}));
    // An end of 3 lies past the two bytes.
    EXPECT_THROW(WordList(std::string("ab"), WordEnds{3}), std::invalid_argument);
}

}  // namespace
}  // namespace tessary
