// WordList: construction and growth of the byte arena.
#include "engine/stored/word_list.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/support/huge_pages.h"

namespace tessary {

WordList::WordList(std::initializer_list<std::string_view> words) {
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
    if (!ends_.empty() && ends_.back() > bytes_.size()) {
        throw std::invalid_argument("WordList: word ends beyond its byte arena");
    }
    bytes_.resize(ends_.empty() ? 0 : ends_.back());
}

void WordList::reserve(std::size_t words, std::size_t bytes) {
    ends_.reserve(words);
    reserve_huge(bytes_, bytes);
}

void WordList::push_back(std::string_view word) {
    bytes_.append(word);
    ends_.push_back(bytes_.size());
}

void WordList::erase(const std::vector<std::size_t>& positions) {
    if (positions.empty()) return;
    // The kept runs between removed words move down as whole blocks.
    std::size_t write = start(positions.front());
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::size_t run_begin = ends_[positions[k]];
        const std::size_t run_end =
            k + 1 < positions.size() ? start(positions[k + 1]) : bytes_.size();
        std::memmove(bytes_.data() + write, bytes_.data() + run_begin, run_end - run_begin);
        write += run_end - run_begin;
    }
    bytes_.resize(write);
    ends_.erase_words(positions);
}

void WordList::insert(const std::vector<std::size_t>& positions,
                      const std::vector<std::string_view>& words) {
    if (positions.empty()) return;
    std::vector<std::size_t> sizes;
    sizes.reserve(words.size());
    std::size_t added = 0;
    for (std::string_view word : words) {
        sizes.push_back(word.size());
        added += word.size();
    }
    const std::size_t old_bytes = bytes_.size();
    bytes_.resize(old_bytes + added);
    // Back to front: the old run before which word k goes moves up by the bytes of words
    // 0..k, and word k is written just below it.
    std::size_t run_end = old_bytes;
    for (std::size_t k = positions.size(); k-- > 0;) {
        const std::size_t old_index = positions[k] - k;  // the old word that follows word k
        const std::size_t run_begin = start(old_index);
        std::memmove(bytes_.data() + run_begin + added, bytes_.data() + run_begin,
                     run_end - run_begin);
        added -= sizes[k];
        std::memcpy(bytes_.data() + run_begin + added, words[k].data(), sizes[k]);
        run_end = run_begin;
    }
    ends_.insert_words(positions, sizes);
}

void WordList::replace(const std::vector<std::size_t>& positions,
                       const std::vector<std::string_view>& words) {
    if (positions.empty()) return;
    bool shrinks = true;
    bool grows = true;
    std::size_t new_bytes = bytes_.size();
    std::vector<std::size_t> sizes;
    sizes.reserve(words.size());
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const std::size_t old_size = (*this)[positions[k]].size();
        shrinks = shrinks && words[k].size() <= old_size;
        grows = grows && words[k].size() >= old_size;
        new_bytes = new_bytes - old_size + words[k].size();
        sizes.push_back(words[k].size());
    }
    if (shrinks) {
        replace_shrinking(positions, words);
    } else if (grows) {
        replace_growing(positions, words, new_bytes);
    } else {  // rare: words of both kinds
        erase(positions);
        insert(positions, words);
        return;
    }
    ends_.resize_words(positions, sizes);
}

void WordList::replace_shrinking(const std::vector<std::size_t>& positions,
                                 const std::vector<std::string_view>& words) {
    // Front to back: everything moves down, so nothing is overwritten before it is moved.
    std::size_t write = start(positions.front());
    for (std::size_t k = 0; k < positions.size(); ++k) {
        std::memcpy(bytes_.data() + write, words[k].data(), words[k].size());
        write += words[k].size();
        const std::size_t run_begin = ends_[positions[k]];
        const std::size_t run_end =
            k + 1 < positions.size() ? start(positions[k + 1]) : bytes_.size();
        if (write != run_begin)
            std::memmove(bytes_.data() + write, bytes_.data() + run_begin, run_end - run_begin);
        write += run_end - run_begin;
    }
    bytes_.resize(write);
}

void WordList::replace_growing(const std::vector<std::size_t>& positions,
                               const std::vector<std::string_view>& words, std::size_t new_bytes) {
    // Back to front: the run after word k moves up by what words 0..k gained.
    std::size_t gained = new_bytes - bytes_.size();
    bytes_.resize(new_bytes);
    std::size_t run_end = ends_.back();  // old offsets
    for (std::size_t k = positions.size(); k-- > 0;) {
        const std::size_t word_begin = start(positions[k]);
        const std::size_t run_begin = ends_[positions[k]];
        if (gained != 0)
            std::memmove(bytes_.data() + run_begin + gained, bytes_.data() + run_begin,
                         run_end - run_begin);
        gained -= words[k].size() - (run_begin - word_begin);
        std::memcpy(bytes_.data() + word_begin + gained, words[k].data(), words[k].size());
        run_end = word_begin;
    }
}

std::vector<std::string> WordList::to_vector() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (auto w : *this) out.emplace_back(w);
    return out;
}

}  // namespace tessary
