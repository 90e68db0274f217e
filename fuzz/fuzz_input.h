// The fuzz targets' reader of their input: bytes front to back, and runs of bytes between the
// separator 0x01.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

}  // namespace tessary::fuzz
