// Populating a buffer ahead of its first writes, in pieces on several threads.
#include "engine/support/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace tessary {
namespace {

constexpr std::size_t kPage = 4096;

// Anonymous memory of its own, never touched, unmapped at the end.
class FreshMemory {
public:
    explicit FreshMemory(std::size_t bytes) : bytes_(bytes) {
        void* data =
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data_ = data == MAP_FAILED ? nullptr : static_cast<char*>(data);
    }
    ~FreshMemory() {
        if (data_ != nullptr) munmap(data_, bytes_);
    }
    FreshMemory(const FreshMemory&) = delete;
    FreshMemory& operator=(const FreshMemory&) = delete;

    char* data() const { return data_; }

    // Whether each page of [from, from + bytes) is resident.
    std::vector<bool> resident(std::size_t from, std::size_t bytes) const {
        const std::size_t first = from / kPage;
        const std::size_t pages = (from + bytes + kPage - 1) / kPage - first;
        std::vector<unsigned char> flags(pages);
        if (mincore(data_ + first * kPage, pages * kPage, flags.data()) != 0) return {};
        std::vector<bool> result;
        for (unsigned char flag : flags) result.push_back((flag & 1) != 0);
        return result;
    }

private:
    char* data_ = nullptr;
    std::size_t bytes_;
};

bool system_populates() {
#ifdef MADV_POPULATE_WRITE
    FreshMemory probe(kPage);
    return probe.data() != nullptr && madvise(probe.data(), kPage, MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
}

TEST(HugePages, PopulatePagesFaultsInTheWholeRangeAndKeepsWhatIsWritten) {
    if (!system_populates()) GTEST_SKIP() << "the system cannot populate pages ahead";
    struct Case {
        std::size_t offset;  // where the range starts in the mapping
        std::size_t bytes;
        unsigned threads;
    };
    const Case cases[] = {
        {0, 9 * kPage, 1},
        {100, (std::size_t{9} << 20) + 5, 2},  // unaligned at both ends, several huge pages
        {kPage - 1, (std::size_t{5} << 20) + 3 * kPage, 3},
        {0, std::size_t{1} << 20, 4},  // fewer huge pages than threads
        {17, 1, 2},
        {3, (std::size_t{17} << 20) + 11, 8},  // more threads than cores
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset << " + " << c.bytes << " on " << c.threads);
        FreshMemory memory(c.offset + c.bytes + (std::size_t{4} << 20));
        ASSERT_NE(memory.data(), nullptr);
        // Something already written before the range, on its first page.
        const char written[] = "kept";
        const std::size_t at = c.offset / kPage * kPage;
        const std::size_t room = c.offset - at;
        if (room >= sizeof written) std::memcpy(memory.data() + at, written, sizeof written);

        populate_pages(memory.data() + c.offset, c.bytes, c.threads);

        const std::vector<bool> resident = memory.resident(c.offset, c.bytes);
        ASSERT_FALSE(resident.empty());
        for (std::size_t page = 0; page < resident.size(); ++page)
            EXPECT_TRUE(resident[page]) << page;
        if (room >= sizeof written) {
            EXPECT_STREQ(memory.data() + at, written);
        }
        for (std::size_t i = c.offset; i < c.offset + c.bytes; i += 4093) {
            ASSERT_EQ(memory.data()[i], 0) << i;
        }
    }
}

}  // namespace
}  // namespace tessary
