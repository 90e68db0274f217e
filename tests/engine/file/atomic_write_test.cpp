// The atomic writer killed in mid-save: the target stays the old bytes or the new ones, and
// what a killed save leaves beside it (only a named temporary) the next save removes.
#include "engine/file/atomic_write.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/file/file_descriptor.h"
#include "engine/file/word_list_file.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The entries other than `kept`.
Names left_beside(const fs::path& dir, const std::string& kept) {
    Names names = entries(dir);
    std::erase(names, kept);
    return names;
}

bool is_writers_temporary(const std::string& name, pid_t pid) {
    return name.starts_with(".words.csv.tessary-save-" + std::to_string(pid) + "-") &&
           name.ends_with(".tmp");
}

// Makes the writer act as on a file system without O_TMPFILE while it lives.
class NamedTemporariesOnly {
public:
    explicit NamedTemporariesOnly(bool on) { set_unnamed_temporaries_refused(on); }
    NamedTemporariesOnly(const NamedTemporariesOnly&) = delete;
    NamedTemporariesOnly& operator=(const NamedTemporariesOnly&) = delete;
    ~NamedTemporariesOnly() { set_unnamed_temporaries_refused(false); }
};

WordList numbered_words(const std::string& prefix, int count) {
    WordList words;
    for (int i = 0; i < count; ++i) words.push_back(prefix + std::to_string(i));
    return words;
}

// A child process that saves `words` to `path`, killing itself at `stage` when one is given.
pid_t start_saving_child(const std::string& path, const WordList& words,
                         std::optional<SaveStage> stage = std::nullopt) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (stage) {
        set_save_stage_hook([at = *stage](SaveStage reached) {
            if (reached == at) ::raise(SIGKILL);
        });
    }
    try {
        ::_exit(write_tessary(path, words, "UTF-8") == SaveOutcome::Saved ? 0 : 1);
    } catch (...) {
        ::_exit(2);
    }
}

int wait_for(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

const WordList kOldWords{"old", "words"};
const std::string kOldBytes = "old\r\nwords\r\n";

struct StageCase {
    const char* name;
    bool named_only;
    SaveStage stage;
    bool leaves_temporary;
};

TEST(AtomicWrite, KillAtEachStageLeavesTheOldFileAndOnlyANamedTemporary) {
    const StageCase cases[] = {
        {"unnamed, written", false, SaveStage::Written, false},
        {"unnamed, synced", false, SaveStage::Synced, false},
        {"unnamed, named", false, SaveStage::Named, true},
        {"named, written", true, SaveStage::Written, true},
        {"named, synced", true, SaveStage::Synced, true},
        {"named, renamed next", true, SaveStage::Named, true},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("words.csv");
        const NamedTemporariesOnly mode(c.named_only);
        ASSERT_EQ(write_tessary(path, kOldWords, "UTF-8"), SaveOutcome::Saved);

        const pid_t child = start_saving_child(path, numbered_words("new", 1000), c.stage);
        const int status = wait_for(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(read_bytes(path), kOldBytes);
        const Names left = left_beside(dir.path(), "words.csv");
        if (c.leaves_temporary) {
            ASSERT_EQ(left.size(), 1u);
            EXPECT_TRUE(is_writers_temporary(left[0], child)) << left[0];
        } else {
            EXPECT_EQ(left, Names{});
        }
        ASSERT_EQ(write_tessary(path, {"next"}, "UTF-8"), SaveOutcome::Saved);
        EXPECT_EQ(read_bytes(path), "next\r\n");
        EXPECT_EQ(entries(dir.path()), Names{"words.csv"}) << "the next save removes it";
    }
}

// A process id that no process has: a child that has ended and been waited for.
pid_t ended_process_id() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    wait_for(child);
    return child;
}

TEST(AtomicWrite, RemovesOnlyItsOwnTemporariesWhoseProcessIsGone) {
    TempDir dir;
    const std::string gone = std::to_string(ended_process_id());
    const std::string alive = std::to_string(::getppid());
    const Names removed{
        ".words.csv.tessary-save-" + gone + "-123456789.tmp",
        ".other list.csv.tessary-save-" + gone + "-42.tmp",
    };
    const Names kept{
        ".words.csv.tessary-save-" + alive + "-123456789.tmp",  // its writer still runs
        ".words.csv.tessary-save-" + std::to_string(::getpid()) + "-7.tmp",  // this process's
        ".words.csv.123456789.tmp",                                          // not this writer's
        ".words.csv.tessary-save-" + gone + "-12x.tmp",
        "words.csv.tessary-save-" + gone + "-1.tmp",
        ".words.csv.tessary-save-" + gone + "-1.tmp.bak",
        ".locked.csv.tessary-save-" + gone + "-5.tmp",  // its lock is held
    };
    for (const Names* names : {&removed, &kept})
        for (const std::string& name : *names) std::ofstream(dir.file(name)) << "partial";
    const FileDescriptor locked(::open(dir.file(kept.back()).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(locked.get(), LOCK_EX), 0);

    ASSERT_EQ(write_bytes_atomically(dir.file("image.png"), std::string("\x89PNG\0\1", 6)),
              SaveOutcome::Saved);

    EXPECT_EQ(read_bytes(dir.file("image.png")), std::string("\x89PNG\0\1", 6));
    Names expected = kept;
    expected.push_back("image.png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(dir.path()), expected);
}

// Kills a child in the middle of a large save at random moments, many times: the target is
// always the old bytes or the new, and anything beside it is the writer's named temporary,
// which the next save removes. Kept to a few seconds: the moments spread over one whole save.
void kill_saves_at_random(bool named_only) {
    TempDir dir;
    const std::string path = dir.file("words.csv");
    const NamedTemporariesOnly mode(named_only);
    const WordList new_words = numbered_words("a new word, quoted, number ", 150000);
    ASSERT_EQ(write_tessary(path, new_words, "UTF-8"), SaveOutcome::Saved);
    const std::string new_bytes = read_bytes(path);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    ASSERT_EQ(wait_for(start_saving_child(path, new_words)), 0);
    const auto whole_save =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> moment(0, whole_save.count());
    int kills = 0, old_kept = 0, new_found = 0, temporaries_left = 0;
    for (int round = 0; round < 100; ++round) {
        ASSERT_EQ(write_tessary(path, kOldWords, "UTF-8"), SaveOutcome::Saved);
        ASSERT_EQ(entries(dir.path()), Names{"words.csv"});
        const pid_t child = start_saving_child(path, new_words);
        const long wait = moment(random);
        const timespec pause{0, wait * 1000};
        ::nanosleep(&pause, nullptr);
        ::kill(child, SIGKILL);
        if (WIFSIGNALED(wait_for(child))) ++kills;

        const std::string bytes = read_bytes(path);
        ASSERT_TRUE(bytes == kOldBytes || bytes == new_bytes)
            << "a mix of " << bytes.size() << " bytes after " << wait << " us";
        ++(bytes == kOldBytes ? old_kept : new_found);
        for (const std::string& name : left_beside(dir.path(), "words.csv")) {
            ASSERT_TRUE(is_writers_temporary(name, child)) << name;
            ++temporaries_left;
        }
    }
    std::cout << (named_only ? "named temporaries" : "unnamed temporaries") << ": " << kills
              << " of 100 saves killed, " << old_kept << " old, " << new_found << " new, "
              << temporaries_left << " temporaries left and removed\n";
    // An unnamed file gets its name only just before the rename: a kill rarely finds it named.
    if (!named_only) {
        EXPECT_LE(temporaries_left, kills / 4);
    }
    ASSERT_EQ(write_tessary(path, kOldWords, "UTF-8"), SaveOutcome::Saved);
    EXPECT_EQ(entries(dir.path()), Names{"words.csv"});
}

TEST(AtomicWrite, RandomKillsLeaveTheOldOrTheNewFile) {
    kill_saves_at_random(false);
}

TEST(AtomicWrite, RandomKillsWithoutUnnamedFilesLeaveOnlyWhatTheNextSaveRemoves) {
    kill_saves_at_random(true);
}

}  // namespace
}  // namespace tessary
