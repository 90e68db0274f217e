// The recovery journal of unsaved edits: while a list has unsaved edits, each edit step is
// appended to its journal and flushed to disk before the window shows it, so that the edits
// survive a crash. One journal per list path, locked by the process that writes it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/edits/edit_history.h"
#include "engine/file/file_version.h"
#include "engine/journal/journal_codec.h"
#include "engine/stored/word_list.h"

namespace tessary {

// $XDG_STATE_HOME/tessary-analyzer/recovery, or ~/.local/state/tessary-analyzer/recovery.
std::filesystem::path default_recovery_folder();
// The journal of the list at `list_path` in `folder`: named from a hash of the path.
std::filesystem::path journal_path_for(const std::filesystem::path& folder,
                                       const std::string& list_path);

// A journal file opened and locked (flock) by this process; unlocked and closed when
// destroyed.
class LockedJournal {
public:
    LockedJournal() = default;
    LockedJournal(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    LockedJournal(LockedJournal&& other) noexcept;
    LockedJournal& operator=(LockedJournal&& other) noexcept;
    ~LockedJournal();

    bool is_open() const noexcept { return fd_ >= 0; }
    int fd() const noexcept { return fd_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    // Removes the file, then unlocks it.
    void remove() noexcept;
    // Gives the file the name `to`, replacing what had it; false with errno set on failure.
    bool rename_to(const std::filesystem::path& to);

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// A journal left by a process that ended with unsaved edits, found when the list was read
// again, locked by this process while the question is asked.
struct FoundJournal {
    LockedJournal file;
    DecodedJournal journal;
    bool file_changed = false;  // the list's file is no longer as the journal names it
};

// The text of the recovery question for `found`, with DATE TIME in local time.
std::string recovery_message(const FoundJournal& found);

class RecoveryJournal {
public:
    // The folder is made (0700) only when a journal is first written.
    explicit RecoveryJournal(std::filesystem::path folder = default_recovery_folder());

    // The list at `list_path` was read as `stamp`: a new history, no journal yet. The journal
    // of the list before goes: its edits were saved or discarded before the read.
    void follow(const std::string& list_path, const FileVersion& stamp);

    // A journal of this list left unlocked by an earlier process, with edits to recover, or
    // none. A journal that holds nothing to recover is removed.
    std::optional<FoundJournal> find_left_journal();
    // Yes: replays `found` onto the list as read and goes on with it as this list's journal,
    // now naming the file as it is. Gives whether the list has unsaved edits after it. Throws
    // what the replay threw, with the list and `history` unchanged.
    bool recover(FoundJournal found, WordList& list, EditHistory& history);
    // No: the journal is removed.
    static void decline(FoundJournal found);

    // The edit `step` just done, before `history` records it (when it changed the list), or
    // an undo or redo just done by `history`: the step goes to disk before this returns. A
    // journal that cannot be written says so on standard error and stops; the edit stands.
    // `distinct_after`, when at hand, holds the distinct words of the list after the step: a
    // remove that took out more distinct words than remain is kept as those that remain.
    void record_edit(const EditStep& step, const EditHistory& history,
                     const WordList* distinct_after = nullptr);
    void record_undo(const EditHistory& history, const WordList& list);
    void record_redo(const EditHistory& history, const WordList& list);

    // The list was saved to the file at `list_path`, now as `stamp`, or its edits discarded:
    // the journal is removed; the next edit starts a new one against the file as it now is.
    void saved(const std::string& list_path, const FileVersion& stamp, const EditHistory& history);
    void discard();

    // Whether writing stopped after a failure.
    bool has_failed() const noexcept { return failed_; }

    // Makes every entry's time come from `clock` (tests).
    void set_clock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

private:
    void append(const std::function<std::string()>& make_entry) noexcept;
    void append_entry(const std::string& entry);
    bool start_file();
    void fail(const std::string& reason) noexcept;
    // Keeps the history's steps that the journal holds: [base_, covered_end_).
    void cover_edit(const EditStep& step, const EditHistory& history);
    void record_history_step(bool covered, JournalEntry::Kind kind, const EditHistory& history,
                             const WordList& list);

    std::filesystem::path folder_;
    std::string list_path_;
    FileVersion stamp_;
    LockedJournal file_;
    std::size_t end_ = 0;   // the journal's whole entries end here
    bool created_ = false;  // its name is not yet on disk
    bool failed_ = false;
    std::size_t base_ = 0;
    std::size_t covered_end_ = 0;
    std::function<std::int64_t()> clock_;
};

}  // namespace tessary
