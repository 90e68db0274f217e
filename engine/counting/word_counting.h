// Counting distinct words: CountedWords, the alteration of single words and a fast hash count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules/table_types.h"
#include "engine/stored/word_list.h"

namespace tessary {

// The distinct words of a working list in first-occurrence order, with their counts. Their
// lengths are not kept: a row's length is taken from its word when it is shown, and the
// Length order computes all of them when it is first asked for.
struct CountedWords {
    WordList words;
    std::vector<std::uint64_t> counts;
};

// Appends the word after the alteration steps that map single words (lower-case, then ASCII
// letters only) to `out`; `scratch` is reused. False, with `out` unchanged, when Remove Non Alpha
// Chars drops the word.
bool append_altered_word(std::string_view word, const AlterOptions& options, std::string& out,
                         std::string& scratch);

// The lower-cased form of every word. The ASCII stretches of the arena are lowered byte by
// byte, where lower-casing keeps every length; only words with other characters go through the
// full mapping, one by one.
WordList lower_words(const WordList& words);

// The working list without its duplicate step: every word altered, dropped words left out.
WordList alter_words(const WordList& stored, const AlterOptions& options);

// Counts a word list: distinct words in first-occurrence order. A large list is counted on
// several threads (see counting_threads).
CountedWords count_words(const WordList& words);

// The same on `threads` threads; 1 counts on the caller's. More count in parts (see
// count_in_parts.h), with exactly the result of one thread; a list the parts cannot hold is
// counted on one thread instead, decided here alone.
CountedWords count_words(const WordList& words, unsigned threads);

// The threads count_words uses for a list of `words` words: as many as the part policy gives,
// and one for a list too small to gain from more.
unsigned counting_threads(std::size_t words);

// The counted working list of `options` from the counted stored list. Because the first
// occurrence of an altered word is the first occurrence of the first distinct stored word that
// alters to it, only the distinct words need altering. `altered_index`, when given, receives
// for each stored distinct word the index of the word it alters to, or kDroppedWord.
inline constexpr std::uint32_t kDroppedWord = ~std::uint32_t{0};
CountedWords count_altered(const CountedWords& stored, const AlterOptions& options,
                           std::vector<std::uint32_t>* altered_index = nullptr);

}  // namespace tessary
