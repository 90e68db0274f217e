// The fuzz targets' reader of their input: bytes front to back, runs of bytes between the
// separator 0x01, and the words and table options made of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/file/text_codec.h"
#include "engine/rules/table_types.h"

namespace tessary::fuzz {

// Reads the input front to back; runs out into zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A run of bytes up to the next 0x01 (or the end).
    std::string_view chunk() {
        const std::size_t start = pos_;
        while (pos_ < size_ && data_[pos_] != 1) ++pos_;
        std::string_view out(reinterpret_cast<const char*>(data_) + start, pos_ - start);
        if (pos_ < size_) ++pos_;
        return out;
    }
    bool done() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

inline std::string valid_or_empty(std::string_view text) {
    return is_valid_utf8(text) ? std::string(text) : std::string();
}

// Up to `most` words: each a chunk of the input or up to four of `pieces`, chosen by a byte;
// a word may also repeat an earlier one, so that words meet often.
inline std::vector<std::string> words_of(Input& in, const std::vector<std::string>& pieces,
                                         std::size_t most) {
    std::vector<std::string> words;
    const std::size_t count = in.byte() % (most + 1);
    while (words.size() < count && !in.done()) {
        const std::uint8_t how = in.byte();
        if (how % 4 == 0) {
            words.push_back(valid_or_empty(in.chunk()));
        } else if (how % 4 == 1 && !words.empty()) {
            words.push_back(words[in.byte() % words.size()]);
        } else {
            std::string word;
            for (int n = (how >> 2) % 5; n > 0; --n) word += pieces[in.byte() % pieces.size()];
            words.push_back(word);
        }
    }
    return words;
}

// The alteration switches and the search and filter, from two bytes and a chunk.
inline AlterOptions alter_of(std::uint8_t flags) {
    return {bool(flags & 1), bool(flags & 2), bool(flags & 4)};
}

inline ViewOptions view_of(Input& in, std::uint8_t flags) {
    ViewOptions view;
    view.match_case = flags & 8;
    view.match_word = flags & 16;
    view.filter = static_cast<CategoryFilter>((flags >> 5) % 3);
    if (flags & 128) view.search_text = valid_or_empty(in.chunk());
    return view;
}

}  // namespace tessary::fuzz
