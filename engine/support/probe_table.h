// ProbeTable: the one open-addressing hash table of the engine, for every table that finds
// words (the counts, the shards, the comparison, the matcher, the edits' lookups).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/support/huge_pages.h"

namespace tessary {

// A slot that keeps the high half of its entry's hash beside it: a probe then reads the record
// only when the tags agree, for tables whose records are costly to reach.
struct TaggedSlot {
    std::uint32_t tag;
    std::uint32_t entry;
};

// A table of 32-bit entries, each naming a record that its user keeps (an index or an offset,
// plus one: 0 is an empty slot). Linear probing from the slot of the hash's low bits, in a
// power-of-two number of slots kept at most half full: at that load a miss ends within a slot
// or two, so most lookups cost the slot and one record. The table holds no keys: a probe asks
// its caller whether the record of an entry is the one sought, and after growing the caller
// puts its entries back from its records, which the table never moves.
template <typename Slot = std::uint32_t>
class ProbeTable {
    static_assert(std::is_same_v<Slot, std::uint32_t> || std::is_same_v<Slot, TaggedSlot>);
    static constexpr bool kTagged = std::is_same_v<Slot, TaggedSlot>;

public:
    static constexpr std::uint32_t kEmpty = 0;

    ProbeTable() = default;
    // Room for `entries` entries; the fresh slots are first touched on `threads` threads.
    explicit ProbeTable(std::size_t entries, unsigned threads = 1) { reset(entries, threads); }

    // The slots for `entries` entries at most half full: a power of two, 16 at least.
    static std::size_t capacity_for(std::size_t entries) noexcept {
        std::size_t capacity = 16;
        while (capacity < 2 * entries) capacity *= 2;
        return capacity;
    }

    // Empties the table with room for `entries` entries.
    void reset(std::size_t entries, unsigned threads = 1) {
        // Below this a call to fault the pages in ahead costs more than the faults it saves.
        constexpr std::size_t kPopulatedBytes = std::size_t{1} << 20;
        // Below this huge pages would round a table up by half or more (a table of 2 MiB
        // rarely starts on a huge page, so it touches two of them), and the shards' many
        // tables of a few megabytes are there at the open's peak.
        constexpr std::size_t kHugePagedBytes = std::size_t{16} << 20;
        const std::size_t capacity = capacity_for(entries);
        const std::size_t bytes = capacity * sizeof(Slot);
        slots_ = std::vector<Slot>();  // freed first: the new slots may take its memory
        if (bytes >= kHugePagedBytes) {
            slots_ = populated_vector<std::vector<Slot>>(capacity, threads);
        } else if (bytes >= kPopulatedBytes) {
            slots_.reserve(capacity);
            populate_pages(slots_.data(), bytes, threads);
            slots_.resize(capacity);
        } else {
            slots_.assign(capacity, Slot{});
        }
        size_ = 0;
    }
    // Frees the slots; the table is empty and must be reset before its next use.
    void release() noexcept {
        slots_ = std::vector<Slot>();
        size_ = 0;
    }

    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return slots_.size(); }
    // More entries than half the slots: the user should grow the table.
    bool overfull() const noexcept { return size_ * 2 > slots_.size(); }

    void prefetch(std::uint64_t hash) const noexcept { __builtin_prefetch(&slots_[hash & mask()]); }
    // The entry in the first slot probed for `hash` (kEmpty when that slot is empty), whose
    // record a caller may fetch before the lookup itself once the slot has arrived.
    std::uint32_t home_entry(std::uint64_t hash) const noexcept {
        return entry_of(slots_[hash & mask()]);
    }

    // The entry for which `is_sought(entry)` holds among those probed for `hash`, or kEmpty.
    template <typename IsSought>
    std::uint32_t find(std::uint64_t hash, IsSought is_sought) const {
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot& slot = slots_[i];
            const std::uint32_t entry = entry_of(slot);
            if (entry == kEmpty) return kEmpty;
            if (tag_agrees(slot, hash) && is_sought(entry)) return entry;
        }
    }

    // As find, but when no entry is sought puts in the entry `make()` gives (not kEmpty) at the
    // first empty slot. Gives the entry and whether it was put in. The table may then be
    // overfull.
    template <typename IsSought, typename Make>
    std::pair<std::uint32_t, bool> find_or_insert(std::uint64_t hash, IsSought is_sought,
                                                  Make make) {
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot& slot = slots_[i];
            const std::uint32_t entry = entry_of(slot);
            if (entry == kEmpty) {
                const std::uint32_t made = make();
                slot = slot_of(made, hash);
                ++size_;
                return {made, true};
            }
            if (tag_agrees(slot, hash) && is_sought(entry)) return {entry, false};
        }
    }

    // Puts in an entry known to be absent, without asking about the others: for growing, and
    // for keys known to be distinct.
    void insert_new(std::uint64_t hash, std::uint32_t entry) noexcept {
        std::size_t i = hash & mask();
        while (entry_of(slots_[i]) != kEmpty) i = (i + 1) & mask();
        slots_[i] = slot_of(entry, hash);
        ++size_;
    }

    // The same from several threads at once, each slot claimed by an atomic exchange; the
    // table must have room for all of them and no other call may run meanwhile. Which slot an
    // entry ends in varies from run to run, what every lookup finds does not.
    void insert_new_shared(std::uint64_t hash, std::uint32_t entry) noexcept {
        static_assert(!kTagged, "a tagged slot is two words: it cannot be claimed at once");
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            std::atomic_ref<std::uint32_t> slot(slots_[i]);
            std::uint32_t empty = kEmpty;
            if (slot.load(std::memory_order_relaxed) == kEmpty &&
                slot.compare_exchange_strong(empty, entry, std::memory_order_relaxed))
                break;
        }
        std::atomic_ref<std::size_t>(size_).fetch_add(1, std::memory_order_relaxed);
    }

    // Doubles the slots, empty: the caller puts every entry back with insert_new, reading its
    // records in their own order, which touches memory in turn rather than at random.
    void grow_empty() { reset(slots_.size(), 1); }

private:
    std::size_t mask() const noexcept { return slots_.size() - 1; }

    static std::uint32_t entry_of(const Slot& slot) noexcept {
        if constexpr (kTagged)
            return slot.entry;
        else
            return slot;
    }
    static Slot slot_of(std::uint32_t entry, std::uint64_t hash) noexcept {
        if constexpr (kTagged)
            return Slot{static_cast<std::uint32_t>(hash >> 32), entry};
        else
            return entry;
    }
    static bool tag_agrees(const Slot& slot, std::uint64_t hash) noexcept {
        if constexpr (kTagged)
            return slot.tag == static_cast<std::uint32_t>(hash >> 32);
        else
            return true;
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

}  // namespace tessary
