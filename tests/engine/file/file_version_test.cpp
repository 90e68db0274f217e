// The file stamp of a read: the content hash computed on the read's parts equals the hash of
// the bytes, and any changed byte, size or time tells the file apart.
#include "engine/file/file_version.h"

#include <gtest/gtest.h>

#include "engine/file/word_list_file.h"
#include "temp_dir.h"

namespace tessary {
namespace {

TEST(FileVersion, ReadHashesItsPartsAsTheWholeBytesHash) {
    TempDir dir;
    // Empty, one short block, exactly two blocks, and several blocks with a short last one.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{10}, 2 * kContentHashBlock, 3 * kContentHashBlock + 77}) {
        SCOPED_TRACE(size);
        std::string bytes(size, 'w');
        for (std::size_t i = 5; i < size; i += 6) bytes[i] = ',';
        const std::string path = dir.file("list.csv");
        write_bytes(path, bytes);
        const ReadOutcome read = read_safe_words_tessary(path, {});
        ASSERT_TRUE(read.version.content_hash);
        EXPECT_EQ(*read.version.content_hash, content_hash(bytes));
        EXPECT_EQ(read.version.size, size);
        const FileVersion now = *version_without_hash(path);
        EXPECT_EQ(read.version.modified_ns, now.modified_ns);
        EXPECT_TRUE(read.version.same_file_as(now));  // no hash on one side: size and time
        if (size == 0) continue;
        // One byte changed anywhere, the last block included, changes the hash.
        for (const std::size_t at : {std::size_t{0}, size / 2, size - 1}) {
            std::string changed = bytes;
            changed[at] = 'x';
            EXPECT_NE(content_hash(changed), content_hash(bytes)) << at;
        }
    }
}

TEST(FileVersion, StampsDifferBySizeTimeOrHash) {
    const FileVersion base{.size = 10, .modified_ns = 5, .content_hash = 1};
    EXPECT_TRUE(base.same_file_as(base));
    EXPECT_FALSE(base.same_file_as({.size = 11, .modified_ns = 5, .content_hash = 1}));
    EXPECT_FALSE(base.same_file_as({.size = 10, .modified_ns = 6, .content_hash = 1}));
    EXPECT_FALSE(base.same_file_as({.size = 10, .modified_ns = 5, .content_hash = 2}));
    EXPECT_TRUE(base.same_file_as({.size = 10, .modified_ns = 5, .content_hash = std::nullopt}));
    EXPECT_NE(content_hash(""), content_hash(std::string(1, '\0')));
}

}  // namespace
}  // namespace tessary
