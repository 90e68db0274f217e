// WordList: an ordered list of UTF-8 words, duplicates allowed, kept in one byte arena.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stored/word_ends.h"

namespace tessary {

// Ten million words as separate std::string objects would cost more than the file itself,
// so the words share one buffer: word i is bytes_[end(i - 1), end(i)).
class WordList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const WordList* list, std::size_t index) : list_(list), index_(index) {}
        std::string_view operator*() const { return (*list_)[index_]; }
        std::string_view operator[](difference_type n) const { return (*list_)[index_ + n]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            auto old = *this;
            ++index_;
            return old;
        }
        const_iterator& operator--() {
            --index_;
            return *this;
        }
        const_iterator operator--(int) {
            auto old = *this;
            --index_;
            return old;
        }
        const_iterator& operator+=(difference_type n) {
            index_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            index_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.index_ == b.index_; }
        friend auto operator<=>(const_iterator a, const_iterator b) {
            return a.index_ <=> b.index_;
        }

    private:
        const WordList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    WordList() = default;
    WordList(std::initializer_list<std::string_view> words);
    explicit WordList(const std::vector<std::string>& words);
    // Adopts a finished arena: `ends[i]` is the end offset of word i in `bytes`, ascending.
    WordList(std::string bytes, WordEnds ends);

    std::size_t size() const noexcept { return ends_.size(); }
    bool empty() const noexcept { return ends_.empty(); }
    std::size_t byte_size() const noexcept { return bytes_.size(); }
    std::string_view operator[](std::size_t i) const noexcept {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_.data() + begin, ends_[i] - begin);
    }
    // Hints that word i will be read soon: fetches where it lies, not its bytes.
    void prefetch_bounds(std::size_t i) const noexcept {
        if (i > 0) ends_.prefetch(i - 1);
        ends_.prefetch(i);
    }
    // Calls `visit(i, word)` for the words [from, to), in order.
    template <typename Visit>
    void for_each_between(std::size_t from, std::size_t to, Visit visit) const {
        std::size_t begin = start(from);
        for (std::size_t i = from; i < to; ++i) {
            const std::size_t end = ends_[i];
            visit(i, std::string_view(bytes_.data() + begin, end - begin));
            begin = end;
        }
    }
    // Calls `visit(i, word)` for every word whose size in bytes `wanted_size(size)` accepts,
    // in order: far faster than a loop over all words when most sizes are not wanted.
    template <typename WantedSize, typename Visit>
    void for_each_sized(WantedSize wanted_size, Visit visit) const {
        const char* const bytes = bytes_.data();
        ends_.for_each_sized(
            wanted_size,
            [&](std::size_t i, std::size_t begin, std::size_t end) {
                visit(i, std::string_view(bytes + begin, end - begin));
            },
            [&](std::size_t begin) { __builtin_prefetch(bytes + begin); });
    }
    const_iterator begin() const noexcept { return {this, 0}; }
    const_iterator end() const noexcept { return {this, size()}; }

    void reserve(std::size_t words, std::size_t bytes);
    void push_back(std::string_view word);
    std::vector<std::string> to_vector() const;

    // In-place edits, each one pass over the arena from the first position on. Views into the
    // list are invalid afterwards.
    // Removes the words at `positions` (ascending, distinct), keeping the rest in order.
    void erase(const std::vector<std::size_t>& positions);
    // Inserts `words[k]` so that it lands at `positions[k]` (ascending, distinct) of the grown
    // list, keeping the other words in order. The words must not lie in this list.
    void insert(const std::vector<std::size_t>& positions,
                const std::vector<std::string_view>& words);

    // Writes `words[k]` in place of the word at `positions[k]` (ascending, distinct), in one
    // pass when the words all shrink or all grow. The words must not lie in this list.
    void replace(const std::vector<std::size_t>& positions,
                 const std::vector<std::string_view>& words);

    friend bool operator==(const WordList& a, const WordList& b) {
        return a.ends_ == b.ends_ && a.bytes_ == b.bytes_;
    }

private:
    std::size_t start(std::size_t i) const noexcept { return i == 0 ? 0 : ends_[i - 1]; }
    void erase_in_parts(const std::vector<std::size_t>& positions, std::size_t parts);
    void replace_shrinking(const std::vector<std::size_t>& positions,
                           const std::vector<std::string_view>& words);
    void replace_growing(const std::vector<std::size_t>& positions,
                         const std::vector<std::string_view>& words, std::size_t new_bytes);

    std::string bytes_;
    WordEnds ends_;
};

}  // namespace tessary
