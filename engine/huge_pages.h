// Transparent huge pages for large buffers: fewer page faults and TLB misses on big lists.
#pragma once

#include <cstddef>

namespace tessary {

// Asks the kernel to back the 2 MiB-aligned interior of [data, data + bytes) with huge pages.
// It only pays before the memory is first touched, and is harmless everywhere.
void advise_huge_pages(const void* data, std::size_t bytes) noexcept;

// Reserves room for `n` elements of a vector or string and advises huge pages for it. Room
// reserved but never written costs address space only, not memory.
template <typename Container>
void reserve_huge(Container& container, std::size_t n) {
    container.reserve(n);
    advise_huge_pages(container.data(),
                      container.capacity() * sizeof(typename Container::value_type));
}

}  // namespace tessary
