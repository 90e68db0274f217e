// What names one state of a file on disk: its size, its modification time and a hash of its
// bytes, the hash built from fixed-size blocks so that a parallel read can hash its parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

struct FileVersion {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;  // st_mtim, in nanoseconds since the epoch
    // The content hash of the bytes; none when the file's bytes were not read (after a save).
    std::optional<std::uint64_t> content_hash;

    // Whether two stamps name the same bytes; the hash is compared only when both have one.
    bool same_file_as(const FileVersion& other) const noexcept;
};

// The bytes of the content hash's blocks; the read's parallel pieces are of the same size.
inline constexpr std::size_t kContentHashBlock = std::size_t{4} << 20;

// The hash of one block (the last may be shorter).
std::uint64_t block_hash(const char* bytes, std::size_t size) noexcept;
// The content hash of a file of `size` bytes from the hashes of its blocks, in order.
std::uint64_t combine_block_hashes(const std::vector<std::uint64_t>& block_hashes,
                                   std::uint64_t size) noexcept;
// The same content hash computed from the bytes, its blocks on several threads.
std::uint64_t content_hash(std::string_view bytes);

// The size and modification time of the file at `path` now, without a hash; none when it
// cannot be looked at.
std::optional<FileVersion> version_without_hash(const std::string& path);

}  // namespace tessary
