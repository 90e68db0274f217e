// The replay of a journal's entries through the edit commands and the history, fast on a long
// list: the commands run on the few entries whose words the journal names, and the list is
// put together once at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/journal/journal_codec.h"
#include "engine/stored/word_list.h"

namespace tessary {

// Runs an entry's command, and those its step did right after it, on `list`: the same step as
// the one the entry was made from, when `list` is as that step found it.
EditStep run_command(const JournalEntry& entry, WordList& list);

// Replays one journal entry through the edit commands and the history, as the window's edit,
// undo and redo commands apply them.
void replay_entry(const JournalEntry& entry, WordList& list, EditHistory& history);

// Called after each entry with the history's done_count() before and after it.
using ReplayFollower =
    std::function<void(const JournalEntry& entry, std::size_t done_before, std::size_t done_after)>;

// All `entries` onto `list` and the empty `history`, exactly as replay_entry one by one would
// leave them. An entry that names words can only touch the entries holding one of the words
// the journal names: the commands run on those entries alone, their steps' positions are
// carried over to the whole list, and the list is rebuilt once. Entries that keep the list
// whole are replayed one by one, on a copy. Either way `list` changes only once all entries
// are replayed.
void replay_entries(const std::vector<JournalEntry>& entries, WordList& list, EditHistory& history,
                    const ReplayFollower& follow = {});

}  // namespace tessary
