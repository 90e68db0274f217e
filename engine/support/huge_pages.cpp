// Transparent huge pages for large buffers, where the system offers them.
#include "engine/support/huge_pages.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "engine/support/parallel_tasks.h"

namespace tessary {

void advise_huge_pages(const void* data, std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    constexpr std::uintptr_t kPage = 4096;
    // Small buffers gain nothing; and the populating below must stay within what is written.
    if (bytes < 2 * kHugePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    // A refusal (no huge pages configured) leaves ordinary pages, which work all the same.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // Populating keeps the contents of pages already in use (the first one may hold others'
    // data); a kernel without it refuses and the pages fault in one by one as before.
    const std::uintptr_t head = begin & ~(kPage - 1);
    if (first > head) madvise(reinterpret_cast<void*>(head), first - head, MADV_POPULATE_WRITE);
#endif
#else
    (void)data;
    (void)bytes;
#endif
}

void populate_pages(void* data, std::size_t bytes, unsigned threads) noexcept {
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(kPage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + bytes;
    if (end <= begin) return;
    // Pieces end on huge-page boundaries, so no huge page is faulted by two threads.
    const std::uintptr_t piece =
        ((end - begin) / std::max(1U, threads) + kHugePage - 1) & ~(kHugePage - 1);
    const std::size_t pieces = piece == 0 ? 1 : (end - begin + piece - 1) / piece;
    try {
        run_tasks(pieces, [&](std::size_t i) {
            const std::uintptr_t from = begin + i * piece;
            const std::uintptr_t to = std::min(end, from + piece);
            // Populating keeps the contents of pages already in use (the first may hold others'
            // data); a refusal leaves the pages to fault in as they are written.
            if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
        });
    } catch (...) {
        // Nothing to undo: populating only ever saves later page faults.
    }
#else
    (void)data;
    (void)bytes;
    (void)threads;
#endif
}

void release_pages(const void* data, std::size_t bytes) noexcept {
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kPage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace tessary
