// The file stamp: block hashes with xxHash's XXH3, combined in block order.
#include "engine/file/file_version.h"

#include <sys/stat.h>
#include <xxhash.h>

#include "engine/support/parallel_tasks.h"

namespace tessary {

// Unequal sizes or times settle it at once. A stamp without a hash matches on size and time alone,
// so it can match two stamps whose hashes differ from each other.
bool FileVersion::same_file_as(const FileVersion& other) const noexcept {
    if (size != other.size || modified_ns != other.modified_ns) return false;
    return !content_hash || !other.content_hash || *content_hash == *other.content_hash;
}

std::uint64_t block_hash(const char* bytes, std::size_t size) noexcept {
    return XXH3_64bits(bytes, size);
}

// Hashes the array of block hashes as raw memory, so swapping two blocks changes the result.
std::uint64_t combine_block_hashes(const std::vector<std::uint64_t>& block_hashes,
                                   std::uint64_t size) noexcept {
    // Seeded with the size, so that an empty file and a file of one empty block differ.
    return XXH3_64bits_withSeed(block_hashes.data(), block_hashes.size() * sizeof(std::uint64_t),
                                size);
}

std::uint64_t content_hash(std::string_view bytes) {
    // Rounds up: 4 MiB plus one byte gives two blocks, and an empty input gives none, leaving only
    // the seed to hash.
    const std::size_t blocks = (bytes.size() + kContentHashBlock - 1) / kContentHashBlock;
    std::vector<std::uint64_t> hashes(blocks);
    run_tasks(blocks, [&](std::size_t b) {
        const std::size_t from = b * kContentHashBlock;
        // Each task writes only its own element, so no lock is needed. The minimum cuts the last
        // block short at the end of the bytes.
        hashes[b] =
            block_hash(bytes.data() + from, std::min(kContentHashBlock, bytes.size() - from));
    });
    return combine_block_hashes(hashes, bytes.size());
}

std::optional<FileVersion> version_without_hash(const std::string& path) {
    struct stat info {};
    // Whatever the reason for the failure, the caller gets only an empty result, not the errno
    // value.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileVersion{
        .size = static_cast<std::uint64_t>(info.st_size),
        .modified_ns = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec,
        .content_hash = std::nullopt};
}

}  // namespace tessary
