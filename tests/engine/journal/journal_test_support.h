// Test helper for the journal tests: the check that two lists with their histories are the
// same, undo by undo and redo by redo, and the private folders of temp_dir.h.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/edits/edit_history.h"
#include "engine/stored/word_list.h"
#include "temp_dir.h"

namespace tessary {

inline void expect_same_lists(const WordList& a, const WordList& b) {
    EXPECT_EQ(a.to_vector(), b.to_vector());
}

// Walks both histories to their first step and back to their last, comparing the lists and
// the saved point at every step.
inline void expect_same_history(EditHistory a, WordList list_a, EditHistory b, WordList list_b) {
    ASSERT_EQ(a.done_count(), b.done_count());
    const auto same_now = [&] {
        expect_same_lists(list_a, list_b);
        EXPECT_EQ(a.unsaved(), b.unsaved());
        EXPECT_EQ(a.can_undo(), b.can_undo());
        EXPECT_EQ(a.can_redo(), b.can_redo());
    };
    same_now();
    while (a.can_undo()) {
        a.undo(list_a);
        ASSERT_NE(b.undo(list_b), nullptr);
        same_now();
    }
    while (a.can_redo()) {
        a.redo(list_a);
        ASSERT_NE(b.redo(list_b), nullptr);
        same_now();
    }
}

}  // namespace tessary
