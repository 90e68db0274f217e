// The per-word bookkeeping of an edit of counted words: new indices, kept runs and the vectors
// spliced by them, each against a plain reference built from the edit's definition.
#include "engine/edits/counted_edits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessary {
namespace {

CountedEdit edit_of(std::vector<std::uint32_t> removed, const std::vector<std::uint32_t>& added) {
    CountedEdit edit;
    edit.removed = std::move(removed);
    for (std::uint32_t index : added) edit.added.push_back({index, "w" + std::to_string(index), 1});
    return edit;
}

// The words after the edit: the kept old indices fill, in order, the places no added word takes.
std::vector<std::uint32_t> reference_indices(std::size_t old_size, const CountedEdit& edit) {
    std::vector<std::uint32_t> after(old_size, kDroppedWord);
    std::uint32_t next = 0;
    std::size_t a = 0;
    for (std::uint32_t old = 0; old < old_size; ++old) {
        if (std::binary_search(edit.removed.begin(), edit.removed.end(), old)) continue;
        while (a < edit.added.size() && edit.added[a].index == next) ++a, ++next;
        after[old] = next++;
    }
    return after;
}

TEST(CountedEdits, KeptWordsMoveToTheirNewPlacesInEveryShapeOfEdit) {
    const struct {
        const char* name;
        std::size_t old_size;
        std::vector<std::uint32_t> removed;
        std::vector<std::uint32_t> added;
    } cases[] = {
        {"nothing", 6, {}, {}},
        {"remove the first and the last", 6, {0, 5}, {}},
        {"append", 6, {}, {6, 7}},
        {"put in at the front", 6, {}, {0}},
        {"replace in place", 6, {2}, {2}},
        {"a merge: two out, one in", 8, {2, 5}, {2}},
        {"its undo: one out, two in, the tail moves up", 7, {2}, {2, 5}},
        {"moves up, then down", 9, {6}, {1}},
        {"everything out", 4, {0, 1, 2, 3}, {}},
        {"many changes, beyond the arithmetic",
         40,
         {1, 3, 4, 9, 10, 11, 20, 30, 39},
         {0, 2, 5, 6, 7, 8, 12, 25, 31, 33}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CountedEdit edit = edit_of(c.removed, c.added);
        const std::vector<std::uint32_t> expected = reference_indices(c.old_size, edit);
        const NewIndex new_index(edit, c.old_size);
        for (std::uint32_t old = 0; old < c.old_size; ++old)
            EXPECT_EQ(new_index(old), expected[old]) << old;

        // Old value i stands for word i; added words are marked by their index plus 1000.
        std::vector<std::uint32_t> old_values(c.old_size);
        for (std::uint32_t i = 0; i < c.old_size; ++i) old_values[i] = i;
        std::vector<std::uint32_t> want(c.old_size - c.removed.size() + c.added.size());
        for (std::uint32_t i = 0; i < c.old_size; ++i)
            if (expected[i] != kDroppedWord) want[expected[i]] = i;
        for (std::uint32_t index : c.added) want[index] = 1000 + index;
        const auto mark = [](const CountedEdit::Added& a) { return 1000 + a.index; };

        std::vector<std::uint32_t> spliced;
        splice_values(old_values, edit, mark, spliced);
        EXPECT_EQ(spliced, want);
        std::vector<std::uint32_t> in_place = old_values;
        splice_values_in_place(in_place, edit, mark);
        EXPECT_EQ(in_place, want);
        std::vector<std::uint32_t> moved = old_values;
        move_kept_values(moved, edit, [](std::uint32_t v) { return v; });
        for (std::uint32_t index : c.added) moved[index] = 1000 + index;
        EXPECT_EQ(moved, want);
    }
}

}  // namespace
}  // namespace tessary
