// The replay on the touched entries against the plain replay, entry by entry, on lists where
// most entries are untouched: the same list and the same history, undo by undo.
#include "engine/journal/journal_replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "journal/edit_script.h"
#include "journal/journal_test_support.h"

namespace tessary {
namespace {

// The entries the journal of `script` holds, as a replay reads them back.
std::vector<JournalEntry> journal_entries(const WordList& start,
                                          const std::vector<ScriptedEdit>& script) {
    TempDir dir;
    const std::string list_path = dir.file("list.csv");
    {
        RecoveryJournal journal(dir.path() / "recovery");
        journal.follow(list_path, FileVersion{});
        WordList list = start;
        EditHistory history;
        bool unsaved = false;
        for (const ScriptedEdit& edit : script)
            unsaved = apply_scripted(edit, list, history, &journal, unsaved);
    }
    std::ifstream in(journal_path_for(dir.path() / "recovery", list_path), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return decode_journal(bytes)->entries;
}

WordList list_with_untouched_words(std::uint32_t seed) {
    std::mt19937 random(seed);
    const WordList list = script_start_list(seed);
    WordList mixed;
    // Three words the script never names after each of the script's own, and runs of them at
    // both ends.
    for (int i = 0; i < 50; ++i) mixed.push_back("other-" + std::to_string(random() % 40));
    for (std::string_view word : list) {
        mixed.push_back(word);
        for (int k = 0; k < 3; ++k) mixed.push_back("other-" + std::to_string(random() % 40));
    }
    for (int i = 0; i < 50; ++i) mixed.push_back("other-" + std::to_string(random() % 40));
    return mixed;
}

TEST(JournalReplay, TouchedEntriesGiveThePlainReplaysListAndHistory) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        const WordList start = list_with_untouched_words(seed);
        const std::vector<JournalEntry> entries =
            journal_entries(start, make_edit_script(seed, 50));
        WordList plain = start;
        EditHistory plain_history;
        for (const JournalEntry& entry : entries) replay_entry(entry, plain, plain_history);
        WordList fast = start;
        EditHistory fast_history;
        std::vector<std::size_t> dones;
        replay_entries(
            entries, fast, fast_history,
            [&](const JournalEntry&, std::size_t, std::size_t after) { dones.push_back(after); });
        EXPECT_EQ(dones.size(), entries.size());
        expect_same_history(plain_history, plain, fast_history, fast);
    }
}

TEST(JournalReplay, ListWithoutTouchedEntriesAndEmptyJournal) {
    const WordList start(std::vector<std::string>{"x", "y", "x"});
    WordList list = start;
    EditHistory history;
    replay_entries({}, list, history);
    EXPECT_EQ(list.to_vector(), start.to_vector());
    // An append onto a list that holds none of its words, then its undo and redo.
    std::string bytes = encode_head(JournalHead{});
    WordList scratch;
    bytes += encode_step(append_entry(scratch, "new"), 0, true);
    bytes += encode_marker(JournalEntry::Kind::Undo, 0, false);
    bytes += encode_marker(JournalEntry::Kind::Redo, 0, true);
    replay_entries(decode_journal(bytes)->entries, list, history);
    EXPECT_EQ(list.to_vector(), (std::vector<std::string>{"x", "y", "x", "new"}));
    ASSERT_NE(history.undo(list), nullptr);
    EXPECT_EQ(list.to_vector(), start.to_vector());
}

}  // namespace
}  // namespace tessary
