// Transparent huge pages for large buffers: fewer page faults and TLB misses on big lists.
#pragma once

#include <algorithm>
#include <cstddef>

namespace tessary {

// Asks the kernel to back the 2 MiB-aligned interior of [data, data + bytes) with huge pages,
// and faults in the small pages before the first 2 MiB boundary with a single call: one page
// fault at a time they cost more than all the huge pages of a 100 MB buffer. The caller must
// mean to write at least that first stretch. Only pays before the memory is first touched, and
// is harmless everywhere.
void advise_huge_pages(const void* data, std::size_t bytes) noexcept;

// Faults in the pages of [data, data + bytes) for writing, in pieces on `threads` threads, so
// that the system clears fresh memory on several cores at once rather than one page fault at a
// time in whatever first writes it. The caller must mean to write all of it. Where the system
// cannot populate ahead, the pages fault in as they are written, as without this.
void populate_pages(void* data, std::size_t bytes, unsigned threads) noexcept;

// Gives the whole pages inside [data, data + bytes) back to the system: memory that the
// caller will not read again (it would read as zeros), but that stays allocated.
void release_pages(const void* data, std::size_t bytes) noexcept;

// Bytes of spare room after a large buffer, so that its used part ends inside huge pages.
inline constexpr std::size_t kHugePageSlack = std::size_t{2} << 20;

// Reserves room for `n` elements of a vector or string and advises huge pages for it, unless
// it has the room already. Room
// reserved but never written costs address space only, not memory; a large reservation gets
// kHugePageSlack more of it, so that the small pages of its unaligned end are never touched.
template <typename Container>
void reserve_huge(Container& container, std::size_t n) {
    // A buffer that has the room keeps it: one that grows by a word at a time is not moved.
    if (container.capacity() >= n) return;
    using Value = typename Container::value_type;
    const bool large = n * sizeof(Value) >= kHugePageSlack;
    container.reserve(large ? n + kHugePageSlack / sizeof(Value) : n);
    advise_huge_pages(container.data(), container.capacity() * sizeof(Value));
}

// A vector (`Vector` is a std::vector) of `n` elements whose fresh pages are first faulted in
// on `threads` threads, with room for `room` elements (address space, not memory). The
// elements are value-initialised unless the vector's allocator leaves them unwritten.
template <typename Vector>
Vector populated_vector(std::size_t n, unsigned threads, std::size_t room = 0) {
    Vector v;
    reserve_huge(v, std::max(n, room));
    populate_pages(v.data(), n * sizeof(typename Vector::value_type), threads);
    v.resize(n);
    return v;
}

}  // namespace tessary
