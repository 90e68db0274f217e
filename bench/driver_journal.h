// The driver's --journal-bench: what the recovery journal adds to the window's edits on the
// list just opened, the disk's own fdatasync, and the replay of a journal after a crash.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/file/word_list_file.h"
#include "engine/rules/table_types.h"
#include "engine/table/word_table_cache.h"

namespace tessary::bench {

struct JournalBenchOptions {
    std::string folder;               // --journal-bench FOLDER; empty: not run
    std::string reference;            // --journal-reference FILE: a list for Keep Only Words Found
    std::size_t replay_edits = 1000;  // --journal-replay N
};

extern const char* const journal_usage_text;

// Takes `arg` when it is one of the options above; false for any other argument.
bool parse_journal_option(std::string_view arg, const std::function<std::string_view()>& value,
                          JournalBenchOptions& options);

struct OpenedList {
    std::string path;
    FileVersion version;
    AlterOptions alter;
    ViewOptions view;
    SortState sort;
};

using JournalReport = std::function<void(std::string_view name, double milliseconds)>;

// Runs the journal's benchmarks on the stored list of the cache's last refresh, which it
// edits. Reports, in milliseconds:
//   fdatasync            the disk's own: a small append to a file in FOLDER, flushed (median)
//   one-word / journal-one-word     a one-word Remove with its refresh, and the journal's
//                        share of it (medians of 21)
//   remove-many / journal-remove-many   100,000 distinct words removed at once
//   keep-found / journal-keep-found     with --journal-reference: Keep Only Words Found
//   replay-open          the list read and counted again, as the window opens it
//   replay               N one-word edits (removes, replaces, inserts in turn) replayed
//   replay-refresh       the table counted after the replay
void run_journal_bench(const JournalBenchOptions& options, const OpenedList& opened,
                       WordList& stored, const std::shared_ptr<WordList>& list,
                       WordTableCache& cache, const JournalReport& report);

}  // namespace tessary::bench
