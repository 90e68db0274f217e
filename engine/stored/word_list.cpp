// WordList: construction and growth of the byte arena.
#include "engine/stored/word_list.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/support/huge_pages.h"
#include "engine/support/parallel_tasks.h"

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
    constexpr std::size_t kRemovedPerPart = std::size_t{1} << 14;
    const std::size_t parts = parts_for(positions.size(), kRemovedPerPart);
    if (parts > 1 && ends_.below_4g() && bytes_.size() < (std::size_t{1} << 32)) {
        erase_in_parts(positions, parts);
        return;
    }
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

// Each part drops its share of the positions from its own stretch of the arena and of the
// ends, all at once: the stretch of part p runs from its first removed word to the next part's.
// Then the stretches' kept bytes and ends move down to their places, in order, as blocks.
void WordList::erase_in_parts(const std::vector<std::size_t>& positions, std::size_t parts) {
    const std::vector<std::size_t> cuts = block_bounds(positions.size(), parts, 1);
    struct Stretch {
        std::size_t first_word, end_word, first_byte, end_byte;
        std::size_t kept_words = 0, kept_bytes = 0;
    };
    std::vector<Stretch> stretches(parts);
    for (std::size_t p = 0; p < parts; ++p) {
        Stretch& s = stretches[p];
        s.first_word = positions[cuts[p]];
        s.end_word = cuts[p + 1] < positions.size() ? positions[cuts[p + 1]] : size();
        s.first_byte = start(s.first_word);
        s.end_byte = s.end_word == size() ? bytes_.size() : start(s.end_word);
    }
    run_tasks(parts, [&](std::size_t p) {
        Stretch& s = stretches[p];
        // The bytes first: their moves read the ends, which the stretch then rewrites.
        std::size_t write = s.first_byte;
        for (std::size_t k = cuts[p]; k < cuts[p + 1]; ++k) {
            const std::size_t run_begin = ends_[positions[k]];
            const std::size_t run_end = k + 1 < cuts[p + 1] ? start(positions[k + 1]) : s.end_byte;
            std::memmove(bytes_.data() + write, bytes_.data() + run_begin, run_end - run_begin);
            write += run_end - run_begin;
        }
        s.kept_bytes = write - s.first_byte;
        s.kept_words =
            ends_.erase_within(positions, cuts[p], cuts[p + 1], s.end_word, s.first_byte);
    });
    std::size_t byte_to = stretches[0].first_byte;
    std::size_t word_to = stretches[0].first_word;
    std::size_t removed_before = 0;
    for (const Stretch& s : stretches) {
        if (byte_to != s.first_byte)
            std::memmove(bytes_.data() + byte_to, bytes_.data() + s.first_byte, s.kept_bytes);
        if (word_to != s.first_word || removed_before != 0)
            ends_.move_down(s.first_word, s.kept_words, word_to, removed_before);
        byte_to += s.kept_bytes;
        word_to += s.kept_words;
        removed_before += (s.end_byte - s.first_byte) - s.kept_bytes;
    }
    bytes_.resize(byte_to);
    ends_.truncate(word_to);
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
