// The recovery journal: edits replayed from it give the list, the unsaved flag and the undo
// history as they were; a journal cut short replays up to its last whole entry; a changed file
// is told apart; a live journal is never taken by another instance; the files are private.
#include "engine/journal/recovery_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/counting/word_counting.h"
#include "engine/file/word_list_file.h"
#include "journal/edit_script.h"
#include "journal/journal_test_support.h"

namespace tessary {
namespace {

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A list file with its recovery folder, read once as the window reads it.
class JournalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        list_path = dir.file("list.csv");
        write_bytes(list_path, "apple,pear,apple,plum\n");
        ReadOutcome read = read_safe_words_tessary(list_path, {});
        start = read.words;
        stamp = read.version;
    }
    std::filesystem::path folder() const { return dir.path() / "state" / "recovery"; }
    std::filesystem::path journal_file() const { return journal_path_for(folder(), list_path); }

    // A run of the program that read the fixture's list: its journal, its list and history.
    struct Run {
        RecoveryJournal journal;
        WordList list;
        EditHistory history;
    };
    Run start_run() const {
        Run run{.journal = RecoveryJournal(folder()), .list = start, .history = {}};
        run.journal.follow(list_path, stamp);
        return run;
    }

    // A new process's view: the same list read again, its journal looked for.
    std::optional<FoundJournal> find_as_next_run(RecoveryJournal& next, const FileVersion& now) {
        next.follow(list_path, now);
        return next.find_left_journal();
    }

    TempDir dir;
    std::string list_path;
    WordList start;
    FileVersion stamp;
};

TEST_F(JournalFixture, ReplayGivesTheListTheFlagAndTheHistoryAfterEveryPrefixOfRandomScripts) {
    for (std::uint32_t seed = 100; seed <= 140; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<ScriptedEdit> script = make_edit_script(seed, 40);
        const WordList first = script_start_list(seed);
        const std::vector<ScriptState> expected = states_after_prefixes(first, script);
        // The journal's bytes after each edit, as a kill right then would leave them.
        std::vector<std::optional<std::string>> left(1);
        {
            RecoveryJournal journal(folder());
            journal.follow(list_path, stamp);
            WordList list = first;
            EditHistory history;
            bool unsaved = false;
            for (const ScriptedEdit& edit : script) {
                unsaved = apply_scripted(edit, list, history, &journal, unsaved);
                ASSERT_FALSE(journal.has_failed());
                left.push_back(std::filesystem::exists(journal_file())
                                   ? std::optional(file_bytes(journal_file()))
                                   : std::nullopt);
            }
        }
        for (std::size_t k = 1; k < left.size(); ++k) {
            SCOPED_TRACE(k);
            if (!left[k]) {  // nothing journaled yet: only undos or redos of nothing
                EXPECT_EQ(expected[k].entries, 0u);
                continue;
            }
            write_bytes(journal_file().string(), *left[k]);
            RecoveryJournal next(folder());
            std::optional<FoundJournal> found = find_as_next_run(next, stamp);
            if (!expected[k].unsaved) {
                // Undone back to the file: nothing to recover, and the journal is gone.
                EXPECT_FALSE(found);
                EXPECT_FALSE(std::filesystem::exists(journal_file()));
                continue;
            }
            ASSERT_TRUE(found);
            EXPECT_FALSE(found->file_changed);
            EXPECT_EQ(found->journal.entries.size(), expected[k].entries);
            WordList list = first;
            EditHistory history;
            EXPECT_TRUE(next.recover(std::move(*found), list, history));
            expect_same_history(expected[k].history, expected[k].list, history, list);
        }
        std::filesystem::remove(journal_file());
    }
}

// Edits of the fixture's list through `journal`: three removes, as the window records them.
void remove_each(const std::vector<std::string>& words, WordList& list, EditHistory& history,
                 RecoveryJournal& journal) {
    for (const std::string& word : words) {
        EditStep step = remove_entries(list, {word});
        journal.record_edit(step, history);
        history.record(step);
    }
}

TEST_F(JournalFixture, RecoveredJournalGoesOnAndRecoversAgain) {
    {
        Run run = start_run();
        auto& [journal, list, history] = run;
        remove_each({"apple", "pear"}, list, history, journal);
    }
    WordList list = start;
    EditHistory history;
    {
        RecoveryJournal second(folder());
        std::optional<FoundJournal> found = find_as_next_run(second, stamp);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->journal.entries.size(), 2u);
        second.recover(std::move(*found), list, history);
        remove_each({"plum"}, list, history, second);
    }
    RecoveryJournal third(folder());
    std::optional<FoundJournal> found = find_as_next_run(third, stamp);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->journal.entries.size(), 3u);
    WordList again = start;
    EditHistory again_history;
    third.recover(std::move(*found), again, again_history);
    EXPECT_TRUE(again.empty());
    expect_same_history(history, list, again_history, again);
    // The journal that goes on ends as any other.
    third.discard();
    EXPECT_FALSE(std::filesystem::exists(journal_file()));
    EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

TEST_F(JournalFixture, JournalCutAtEveryByteOfItsLastEntryReplaysTheEntriesBefore) {
    std::uintmax_t before_last = 0;
    {
        Run run = start_run();
        auto& [journal, list, history] = run;
        remove_each({"apple", "pear"}, list, history, journal);
        before_last = std::filesystem::file_size(journal_file());
        remove_each({"plum"}, list, history, journal);
    }
    const std::string whole = file_bytes(journal_file());
    // Every cut, and every flipped byte, inside the last entry.
    std::vector<std::string> damaged;
    for (std::size_t cut = before_last; cut < whole.size(); ++cut)
        damaged.push_back(whole.substr(0, cut));
    for (std::size_t at = before_last; at < whole.size(); ++at) {
        damaged.push_back(whole);
        damaged.back()[at] = static_cast<char>(damaged.back()[at] ^ 0x20);
    }
    for (std::size_t d = 0; d < damaged.size(); ++d) {
        SCOPED_TRACE(d);
        write_bytes(journal_file().string(), damaged[d]);
        RecoveryJournal next(folder());
        std::optional<FoundJournal> found = find_as_next_run(next, stamp);
        ASSERT_TRUE(found);
        ASSERT_EQ(found->journal.entries.size(), 2u);
        const bool cut_at_an_entry = damaged[d].size() == before_last;
        EXPECT_EQ(found->journal.damaged, !cut_at_an_entry);
        EXPECT_EQ(recovery_message(*found).find("damaged") != std::string::npos, !cut_at_an_entry);
        WordList list = start;
        EditHistory history;
        next.recover(std::move(*found), list, history);
        EXPECT_EQ(list.to_vector(), (std::vector<std::string>{"plum"}));
        // The damaged end is gone from the journal that goes on.
        EXPECT_EQ(std::filesystem::file_size(journal_file()), before_last);
    }
}

// An environment variable set for the life of the object, then put back as it was. The tests
// run on one thread, so changing the environment is safe here.
// NOLINTBEGIN(concurrency-mt-unsafe)
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { set(old_ ? old_->c_str() : nullptr); }
    // Null unsets it.
    void set(const char* value) {
        value ? ::setenv(name_, value, 1) : ::unsetenv(name_);
        ::tzset();  // for TZ
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};
// NOLINTEND(concurrency-mt-unsafe)

// Messages in a fixed zone and at a fixed time.
class MessageFixture : public JournalFixture {
protected:
    ScopedVariable zone{"TZ", "UTC"};

    void journal_two_removes() {
        RecoveryJournal journal(folder());
        journal.set_clock([] { return std::int64_t{1767268800}; });  // 2026-01-01 12:00 UTC
        journal.follow(list_path, stamp);
        WordList list = start;
        EditHistory history;
        remove_each({"apple", "pear"}, list, history, journal);
    }
    std::optional<std::string> old_zone;
};

TEST_F(MessageFixture, UnchangedFileIsOfferedItsEdits) {
    journal_two_removes();
    RecoveryJournal next(folder());
    std::optional<FoundJournal> found = find_as_next_run(next, stamp);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->file_changed);
    EXPECT_EQ(recovery_message(*found),
              "This list has 2 unsaved edits from 2026-01-01 12:00, kept when the program last "
              "ended. Recover them?");
}

TEST_F(MessageFixture, ChangedFileIsToldApartAndTheEditsApplyToItAsItIs) {
    journal_two_removes();
    struct stat before {};
    ASSERT_EQ(::stat(list_path.c_str(), &before), 0);
    // Same size and, set back, the same modification time: only the content hash tells.
    const std::vector<std::string> contents = {"apple,pear,grape,plum\n", "apple,kiwi\n"};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        write_bytes(list_path, content);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        if (content.size() == 22) {
            ASSERT_EQ(::utimensat(AT_FDCWD, list_path.c_str(), times, 0), 0);
        }
        ReadOutcome read = read_safe_words_tessary(list_path, {});
        {
            RecoveryJournal next(folder());
            std::optional<FoundJournal> found = find_as_next_run(next, read.version);
            ASSERT_TRUE(found);
            EXPECT_TRUE(found->file_changed);
            EXPECT_EQ(recovery_message(*found),
                      "This list had 2 unsaved edits from 2026-01-01 12:00, kept when the program "
                      "last ended, but the file has changed since. Apply them to it as it is now?");
            EditHistory history;
            next.recover(std::move(*found), read.words, history);
            const std::vector<std::string> expected =
                content.size() == 22 ? std::vector<std::string>{"grape", "plum"}
                                     : std::vector<std::string>{"kiwi"};
            EXPECT_EQ(read.words.to_vector(), expected);
        }
        // The journal now names the file as it is: the next run sees it unchanged.
        RecoveryJournal after(folder());
        std::optional<FoundJournal> again = find_as_next_run(after, read.version);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->file_changed);
    }
}

TEST_F(JournalFixture, AnotherInstanceNeverTakesALiveJournal) {
    RecoveryJournal first(folder());
    first.follow(list_path, stamp);
    WordList list = start;
    EditHistory history;
    remove_each({"apple"}, list, history, first);

    RecoveryJournal second(folder());
    EXPECT_FALSE(find_as_next_run(second, stamp));  // locked: neither offered nor removed
    WordList other = start;
    EditHistory other_history;
    testing::internal::CaptureStderr();
    remove_each({"plum"}, other, other_history, second);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("another instance"), std::string::npos);
    EXPECT_TRUE(second.has_failed());
    EXPECT_EQ(other.to_vector(), (std::vector<std::string>{"apple", "pear", "apple"}));

    remove_each({"pear"}, list, history, first);  // the first goes on undisturbed
    EXPECT_FALSE(first.has_failed());
    first = RecoveryJournal(folder());  // ended as a kill ends it
    RecoveryJournal third(folder());
    std::optional<FoundJournal> found = find_as_next_run(third, stamp);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->journal.entries.size(), 2u);
}

TEST_F(JournalFixture, SaveAndDiscardRemoveTheJournalAndDeclineToo) {
    Run run = start_run();
    auto& [journal, list, history] = run;
    remove_each({"apple"}, list, history, journal);
    ASSERT_TRUE(std::filesystem::exists(journal_file()));
    history.mark_saved();
    journal.saved(list_path, *version_without_hash(list_path), history);
    EXPECT_FALSE(std::filesystem::exists(journal_file()));
    remove_each({"pear"}, list, history, journal);
    EXPECT_TRUE(std::filesystem::exists(journal_file()));
    journal.discard();
    EXPECT_FALSE(std::filesystem::exists(journal_file()));

    remove_each({"plum"}, list, history, journal);
    journal = RecoveryJournal(folder());
    RecoveryJournal next(folder());
    std::optional<FoundJournal> found = find_as_next_run(next, stamp);
    ASSERT_TRUE(found);
    RecoveryJournal::decline(std::move(*found));
    EXPECT_FALSE(std::filesystem::exists(journal_file()));
}

TEST_F(JournalFixture, UndoPastTheLastSaveKeepsTheWholeList) {
    Run run = start_run();
    auto& [journal, list, history] = run;
    remove_each({"apple", "pear"}, list, history, journal);
    history.mark_saved();
    const FileVersion saved_stamp = *version_without_hash(list_path);  // as if written
    journal.saved(list_path, saved_stamp, history);
    ASSERT_NE(history.undo(list), nullptr);  // "pear" back, a step from before the save
    journal.record_undo(history, list);
    remove_each({"plum"}, list, history, journal);
    journal = RecoveryJournal(folder());

    RecoveryJournal next(folder());
    std::optional<FoundJournal> found = find_as_next_run(next, saved_stamp);
    ASSERT_TRUE(found);
    WordList recovered = WordList(std::vector<std::string>{"plum"});  // the saved file
    EditHistory recovered_history;
    EXPECT_TRUE(next.recover(std::move(*found), recovered, recovered_history));
    EXPECT_EQ(recovered.to_vector(), list.to_vector());
    EXPECT_TRUE(recovered_history.unsaved());
    // The step taken after the whole list undoes back to it, and no further; still unsaved.
    ASSERT_NE(recovered_history.undo(recovered), nullptr);
    EXPECT_EQ(recovered.to_vector(), (std::vector<std::string>{"pear", "plum"}));
    EXPECT_FALSE(recovered_history.can_undo());
    EXPECT_TRUE(recovered_history.unsaved());
}

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

TEST_F(JournalFixture, RemoveOfMostWordsIsKeptAsTheWordsThatRemain) {
    const WordList first(std::vector<std::string>{"a", "b", "c", "a", "d", "e", "b", "f"});
    const std::vector<std::string> removed = {"a", "c", "d", "e", "f"};
    {
        Run run = start_run();
        run.list = first;
        EditStep step = remove_entries(run.list, removed);
        const CountedWords after = count_words(run.list);
        run.journal.record_edit(step, run.history, &after.words);
        run.history.record(std::move(step));
    }
    RecoveryJournal next(folder());
    std::optional<FoundJournal> found = find_as_next_run(next, stamp);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->journal.entries.size(), 1u);
    EXPECT_EQ(found->journal.entries[0].kind, JournalEntry::Kind::KeepOnly);
    EXPECT_EQ(found->journal.entries[0].words.to_vector(), (std::vector<std::string>{"b"}));
    WordList list = first;
    EditHistory history;
    next.recover(std::move(*found), list, history);
    EXPECT_EQ(list.to_vector(), (std::vector<std::string>{"b", "b"}));
    // The same step as the remove: undo puts every word back where it stood.
    ASSERT_NE(history.undo(list), nullptr);
    EXPECT_EQ(list.to_vector(), first.to_vector());
}

TEST_F(JournalFixture, FolderAndFilesArePrivate) {
    Run run = start_run();
    auto& [journal, list, history] = run;
    remove_each({"apple"}, list, history, journal);
    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The folder above is left as it was made.
    ASSERT_EQ(::stat(folder().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777u & ~static_cast<unsigned>(current_umask()));
    ASSERT_EQ(::stat(journal_file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(JournalFixture, AJournalThatCannotBeWrittenSaysSoAndTheEditStands) {
    write_bytes(dir.file("state"), "a file where the folder should be");
    Run run = start_run();
    auto& [journal, list, history] = run;
    testing::internal::CaptureStderr();
    remove_each({"apple", "pear"}, list, history, journal);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Cannot keep the unsaved edits of"), std::string::npos);
    EXPECT_EQ(said.find("Cannot keep", 1), std::string::npos);  // said once, not per edit
    EXPECT_TRUE(journal.has_failed());
    EXPECT_EQ(list.to_vector(), (std::vector<std::string>{"plum"}));
}

TEST(RecoveryFolder, FollowsXdgStateHomeOrTheHomeFolder) {
    const ScopedVariable home("HOME", "/home/someone");
    ScopedVariable state("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(default_recovery_folder(), "/var/state/tessary-analyzer/recovery");
    state.set("relative/state");  // not absolute: ignored
    EXPECT_EQ(default_recovery_folder(), "/home/someone/.local/state/tessary-analyzer/recovery");
    state.set(nullptr);
    EXPECT_EQ(default_recovery_folder(), "/home/someone/.local/state/tessary-analyzer/recovery");
    EXPECT_NE(journal_path_for("/f", "/a/list.csv"), journal_path_for("/f", "/a/list2.csv"));
}

}  // namespace
}  // namespace tessary
