// EditHistory and the in-place edit commands: each command equals the plain edits, undo gives
// back the exact list, redo the edited one, and the saved point follows the history.
#include "engine/edits/edit_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rules/word_table.h"

namespace tessary {
namespace {

using Words = std::vector<std::string>;

struct Command {
    EditStep::Kind kind;
    Words words;       // the selected words (Remove, Replace)
    std::string word;  // appended or written (Append, Replace)
};

EditStep run(WordList& list, const Command& c) {
    switch (c.kind) {
        case EditStep::Kind::Append:
            return append_entry(list, c.word);
        case EditStep::Kind::Remove:
            return remove_entries(list, c.words);
        case EditStep::Kind::Replace:
            return replace_entries(list, c.words, c.word);
    }
    return {};
}

// The same command through the plain one-word edits of word_table.h.
WordList plain(WordList list, const Command& c) {
    switch (c.kind) {
        case EditStep::Kind::Append:
            return append_word(list, c.word);
        case EditStep::Kind::Remove:
            for (const std::string& w : c.words) list = remove_word(list, w);
            return list;
        case EditStep::Kind::Replace:
            for (const std::string& w : c.words) list = replace_word(list, w, c.word);
            return list;
    }
    return list;
}

const WordList kStart{"pear", "apple", "Pear", "pear", "", "plum", "apple", "fig"};

TEST(EditHistory, CommandsUndoAndRedoGiveTheExactLists) {
    using K = EditStep::Kind;
    const std::vector<Command> commands{
        {K::Remove, {"pear"}, ""},
        {K::Append, {}, "kiwi"},
        {K::Replace, {"apple", "fig", ""}, "Pear"},  // merges three words into an existing one
        {K::Replace, {"Pear"}, "Pear"},              // changes nothing
        {K::Remove, {"missing"}, ""},                // finds nothing
        {K::Append, {}, "Pear"},
        {K::Replace, {"plum", "kiwi"}, "grapefruit"},
        {K::Remove, {"grapefruit", "Pear"}, ""},  // empties the list
        {K::Append, {}, ""},
    };
    WordList list = kStart;
    EditHistory history;
    std::vector<WordList> states{list};
    for (const Command& c : commands) {
        const WordList expected = plain(states.back(), c);
        EditStep step = run(list, c);
        ASSERT_EQ(list, expected) << states.size();
        EXPECT_EQ(step.changes_list(), !(expected == states.back()));
        if (step.changes_list()) {
            history.record(std::move(step));
            states.push_back(list);
        }
    }
    ASSERT_EQ(states.size(), 8u);
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_NE(history.undo(list), nullptr);
        ASSERT_EQ(list, states[i - 1]) << i;
    }
    EXPECT_EQ(history.undo(list), nullptr);
    EXPECT_EQ(list, kStart);
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_NE(history.redo(list), nullptr);
        ASSERT_EQ(list, states[i]) << i;
    }
    EXPECT_EQ(history.redo(list), nullptr);
}

TEST(EditHistory, StepsKeepOnlyWhatChanged) {
    WordList list = kStart;
    const EditStep removed = remove_entries(list, {"pear"});
    EXPECT_EQ(removed.positions, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(removed.old_words, WordList{"pear"});
    EXPECT_TRUE(removed.old_word_of.empty());
    const EditStep replaced = replace_entries(list, {"fig", "apple", "Pear"}, "fig");
    EXPECT_EQ(replaced.positions, (std::vector<std::size_t>{0, 1, 4}));  // "fig" itself stays
    EXPECT_EQ(replaced.old_words, (WordList{"apple", "Pear"}));
    EXPECT_EQ(replaced.old_word_of, (std::vector<std::uint32_t>{0, 1, 0}));
}

// Several words appended, and several replacements done at once, are each one step: matched
// against the list as it was, so a word that one replacement writes and another rewrites ends
// as the latter's new word. Undo gives the list back exactly.
TEST(EditHistory, ManyWordsInOneStep) {
    WordList list = kStart;  // pear apple Pear pear "" plum apple fig
    EditHistory history;
    history.record(append_entries(list, {"kiwi", "pear", "kiwi"}));
    EXPECT_EQ(list, (WordList{"pear", "apple", "Pear", "pear", "", "plum", "apple", "fig", "kiwi",
                              "pear", "kiwi"}));
    const std::vector<Replacement> merge{{{"apple", "Pear"}, "pear"}, {{"pear", "fig"}, "plum"}};
    EditStep step = replace_entries(list, merge);
    EXPECT_EQ(list, (WordList{"plum", "pear", "pear", "plum", "", "plum", "pear", "plum", "kiwi",
                              "plum", "kiwi"}));
    EXPECT_EQ(step.new_words, (WordList{"pear", "plum"}));
    EXPECT_EQ(step.positions, (std::vector<std::size_t>{0, 1, 2, 3, 6, 7, 9}));
    EXPECT_EQ(step.new_word_of, (std::vector<std::uint32_t>{1, 0, 0, 1, 0, 1, 1}));
    history.record(std::move(step));
    EXPECT_FALSE(append_entries(list, {}).changes_list());
    history.undo(list);
    history.undo(list);
    EXPECT_EQ(list, kStart);
    history.redo(list);
    history.redo(list);
    EXPECT_EQ(list[0], "plum");
    EXPECT_EQ(list.size(), 11u);
}

// Steps joined by `then` are one step of the history: undone the last first, redone in order,
// and a step that changes nothing itself still changes the list through those after it.
TEST(EditHistory, JoinedStepsAreOneStep) {
    WordList list = kStart;  // pear apple Pear pear "" plum apple fig
    EditHistory history;
    EditStep step = remove_entries(list, {"missing"});
    step.then.push_back(remove_entries(list, {"pear"}));
    step.then.push_back(replace_entries(list, {"apple"}, "pear"));
    step.then.push_back(append_entry(list, "kiwi"));
    const WordList after{"pear", "Pear", "", "plum", "pear", "fig", "kiwi"};
    ASSERT_EQ(list, after);
    EXPECT_FALSE(step.changes_list_itself());
    EXPECT_TRUE(step.changes_list());
    history.record(std::move(step));
    ASSERT_NE(history.undo(list), nullptr);
    EXPECT_EQ(list, kStart);
    EXPECT_FALSE(history.can_undo());
    ASSERT_NE(history.redo(list), nullptr);
    EXPECT_EQ(list, after);
    EXPECT_FALSE(history.can_redo());
}

TEST(EditHistory, NewEditDropsRedoAndTheSavedPointFollows) {
    WordList list = kStart;
    EditHistory history;
    EXPECT_FALSE(history.unsaved());
    history.record(append_entry(list, "a"));
    EXPECT_TRUE(history.unsaved());
    history.undo(list);
    EXPECT_FALSE(history.unsaved());  // back at the point read
    history.redo(list);
    history.record(append_entry(list, "b"));
    history.mark_saved();
    history.undo(list);
    EXPECT_TRUE(history.unsaved());
    EXPECT_TRUE(history.can_redo());
    history.record(remove_entries(list, {"a"}));  // drops "b", and the saved point with it
    EXPECT_FALSE(history.can_redo());
    EXPECT_EQ(history.redo(list), nullptr);
    history.undo(list);
    history.undo(list);
    EXPECT_EQ(list, kStart);
    EXPECT_TRUE(history.unsaved());  // the saved point is gone for good
    history.clear();
    EXPECT_FALSE(history.unsaved());
    EXPECT_FALSE(history.can_undo());
}

// The scans test the sizes of many entries at once and read ahead: a long list puts matches
// at the first entry, at the last, and on every side of their blocks.
TEST(EditHistory, CommandsFindEveryEntryOfALongList) {
    const std::vector<std::string> vocabulary{"a", "ab", "ba", "abc", "", "caf\xc3\xa9", "zz"};
    std::vector<std::string> words;
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < 1500; ++i) {
        state = state * 1103515245u + 12345u;
        words.push_back(vocabulary[(state >> 16) % vocabulary.size()]);
    }
    words.front() = "ab";
    words.back() = "ab";
    using K = EditStep::Kind;
    const std::vector<Command> commands{
        {K::Remove, {"ab"}, ""},
        {K::Remove, {"ba", "abc"}, ""},
        {K::Replace, {"a"}, "longer"},
        {K::Replace, {"zz", ""}, "b"},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.words.front());
        WordList list(words);
        run(list, c);
        EXPECT_EQ(list, plain(WordList(words), c));
    }
}

}  // namespace
}  // namespace tessary
