// UnclearedAllocator: a vector allocator whose default construction leaves a trivial element
// unwritten, for buffers whose every element is written by a later pass.
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace tessary {

// A vector grown with it does not clear its new elements first, on one thread: the pass that
// fills them (often on several threads) is the first to touch their memory.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <typename U>
    UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

}  // namespace tessary
