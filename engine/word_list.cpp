// WordList: construction and growth of the byte arena.
#include "engine/word_list.h"

#include <stdexcept>
#include <utility>

namespace tessary {

WordList::WordList(std::initializer_list<std::string_view> words) {
    // Sizes are summed first so the arena and the ends are each reserved once, before the words
    // are copied in.
    std::size_t bytes = 0;
    for (auto w : words) bytes += w.size();
    reserve(words.size(), bytes);
    for (auto w : words) push_back(w);
}

WordList::WordList(const std::vector<std::string>& words) {
    std::size_t bytes = 0;
    for (const auto& w : words) bytes += w.size();
    reserve(words.size(), bytes);
    for (const auto& w : words) push_back(w);
}

WordList::WordList(std::string bytes, WordEnds ends)
    : bytes_(std::move(bytes)), ends_(std::move(ends)) {
    // Only the last end is compared with the arena, so the ends must already be in ascending
    // order.
    if (!ends_.empty() && ends_.back() > bytes_.size()) {
        throw std::invalid_argument("WordList: word ends beyond its byte arena");
    }
    // Bytes past the last end are cut because push_back takes the arena's size as a word's end:
    // with 10 bytes and ends 3 and 7, adding "ab" untrimmed would store a word spanning 7 to 12.
    bytes_.resize(ends_.empty() ? 0 : ends_.back());
}

void WordList::reserve(std::size_t words, std::size_t bytes) {
    ends_.reserve(words);
    bytes_.reserve(bytes);
}

void WordList::push_back(std::string_view word) {
    // The bytes go in first; an empty word just repeats the previous end.
    bytes_.append(word);
    ends_.push_back(bytes_.size());
}

std::vector<std::string> WordList::to_vector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (auto w : *this) out.emplace_back(w);
    return out;
}

}  // namespace tessary
