// The key of the "Same Letters" finding: a word lower-cased, decomposed (NFKD) and reduced to
// its letters and decimal digits.
#pragma once

#include <string>
#include <string_view>

namespace tessary {

// Buffers that append_letter_key reuses from word to word.
struct LetterKeyScratch {
    std::string lower;
    std::u16string utf16;
    std::u16string decomposed;
};

// Appends the key of `word` to `out`: the word lower-cased as Ignore Case does, decomposed by
// NFKD, then every character left out that is not a letter (general category L) or a decimal
// digit (Nd); combining marks (M) go with the latter. Words with the same key are the same
// letters written differently; an empty key joins no word to another.
void append_letter_key(std::string_view word, std::string& out, LetterKeyScratch& scratch);

std::string letter_key(std::string_view word);

}  // namespace tessary
