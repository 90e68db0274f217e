// WordMatcher and for_each_match: every entry equal to a wanted word is found, with the index
// of that word, and no other, for one word and for sets large enough to fill the filter.
#include "engine/stored/word_matcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tessary {
namespace {

std::string word_of(std::uint32_t n) {
    std::string word;
    for (; n != 0; n /= 7) word += static_cast<char>('a' + n % 7);
    return word;
}

TEST(WordMatcher, FindsEveryWantedEntryAndNoOther) {
    std::vector<std::string> list_words;
    for (std::uint32_t i = 0; i < 30000; ++i)
        list_words.push_back(word_of(i * 2654435761u % 40000));
    list_words.push_back("");
    list_words.push_back(std::string(300, 'x'));  // beyond the size marks
    const WordList list(list_words);
    const struct {
        const char* name;
        std::vector<std::string> wanted;
    } cases[] = {
        {"one word", {list_words[10]}},
        {"the empty word", {""}},
        {"a few, one missing", {word_of(1), word_of(77), "zzz", ""}},
        {"a long word", {std::string(300, 'x'), word_of(3)}},
        {"thousands",
         [] {
             std::vector<std::string> many;
             for (std::uint32_t i = 0; i < 20000; i += 3) many.push_back(word_of(i));
             many.push_back(word_of(3));  // given twice: found as its first
             return many;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::uint32_t> first_index;
        for (std::size_t w = 0; w < c.wanted.size(); ++w)
            first_index.try_emplace(c.wanted[w], static_cast<std::uint32_t>(w));
        std::vector<std::pair<std::size_t, std::uint32_t>> expected;
        for (std::size_t i = 0; i < list_words.size(); ++i) {
            const auto it = first_index.find(list_words[i]);
            if (it != first_index.end()) expected.emplace_back(i, it->second);
        }
        const std::vector<std::string_view> wanted(c.wanted.begin(), c.wanted.end());
        std::vector<std::pair<std::size_t, std::uint32_t>> found;
        for_each_match(list, WordMatcher(wanted),
                       [&](std::size_t i, std::string_view entry, std::uint32_t w) {
                           EXPECT_EQ(entry, list_words[i]);
                           found.emplace_back(i, w);
                       });
        EXPECT_EQ(found, expected);
        EXPECT_FALSE(expected.empty());  // every case finds something
    }
}

}  // namespace
}  // namespace tessary
