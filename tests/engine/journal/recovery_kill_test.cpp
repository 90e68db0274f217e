// A process making random edits with its journal, killed (SIGKILL) at random moments: the list
// recovered from what it left equals the list after some prefix of its edits, every edit it
// had seen flushed among them, with the same unsaved flag and undo history.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/journal/recovery_journal.h"
#include "journal/edit_script.h"
#include "journal/journal_test_support.h"

namespace tessary {
namespace {

constexpr std::size_t kEdits = 40;

// The child: every edit of the script, one byte down `shown` after each edit's flush, as the
// window shows an edit only once its entry is on disk. Never returns.
[[noreturn]] void edit_until_killed(const std::filesystem::path& folder, const std::string& path,
                                    std::uint32_t seed, int shown) {
    RecoveryJournal journal(folder);
    journal.follow(path, FileVersion{.size = 1, .modified_ns = 2, .content_hash = 3});
    WordList list = script_start_list(seed);
    EditHistory history;
    bool unsaved = false;
    for (const ScriptedEdit& edit : make_edit_script(seed, kEdits)) {
        unsaved = apply_scripted(edit, list, history, &journal, unsaved);
        const char done = 1;
        if (::write(shown, &done, 1) != 1) ::_exit(2);
    }
    ::pause();  // killed here at the latest
    ::_exit(journal.has_failed() ? 3 : 0);
}

// Starts the child, lets it show a random number of edits, waits a random moment and kills
// it. Gives how many edits it had shown.
std::size_t run_and_kill(const std::filesystem::path& folder, const std::string& path,
                         std::uint32_t seed, std::mt19937& random) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(pipe_ends[0]);
        edit_until_killed(folder, path, seed, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    const std::size_t wait_for = random() % (kEdits + 1);
    std::size_t shown = 0;
    char byte = 0;
    while (shown < wait_for && ::read(pipe_ends[0], &byte, 1) == 1) ++shown;
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ::kill(child, SIGKILL);
    // What it showed before the kill landed counts as shown too.
    while (::read(pipe_ends[0], &byte, 1) == 1) ++shown;
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    return shown;
}

TEST(RecoveryAfterKill, RecoveredListIsAPrefixOfTheEditsWithEveryShownEdit) {
    TempDir dir;
    const std::filesystem::path folder = dir.path() / "recovery";
    const std::string path = dir.file("list.csv");
    std::mt19937 random(20270103);
    for (std::uint32_t run = 0; run < 60; ++run) {
        const std::uint32_t seed = 100 + run;
        SCOPED_TRACE(seed);
        const std::size_t shown = run_and_kill(folder, path, seed, random);
        const WordList start = script_start_list(seed);
        const std::vector<ScriptState> states =
            states_after_prefixes(start, make_edit_script(seed, kEdits));

        RecoveryJournal next(folder);
        next.follow(path, FileVersion{.size = 1, .modified_ns = 2, .content_hash = 3});
        std::optional<FoundJournal> found = next.find_left_journal();
        WordList list = start;
        EditHistory history;
        bool unsaved = false;
        const std::size_t entries = found ? found->journal.entries.size() : 0;
        if (found) unsaved = next.recover(std::move(*found), list, history);
        if (!found) {
            // None found: the list was back as its file after the last entry kept, at or after
            // the last edit shown.
            bool back_at_file = false;
            for (std::size_t k = shown; k <= kEdits; ++k) back_at_file |= !states[k].unsaved;
            EXPECT_TRUE(back_at_file) << "a journal with unsaved edits was lost";
            continue;
        }
        // The prefix of the edits that wrote those entries, at least the shown ones.
        ASSERT_GE(entries, states[shown].entries) << "an edit that was shown was not kept";
        std::size_t kept = shown;
        while (kept <= kEdits && states[kept].entries < entries) ++kept;
        ASSERT_LE(kept, kEdits) << "more entries than edits";
        EXPECT_EQ(unsaved, states[kept].unsaved);
        expect_same_history(states[kept].history, states[kept].list, history, list);
        next.discard();
    }
}

}  // namespace
}  // namespace tessary
