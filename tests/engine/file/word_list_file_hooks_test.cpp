// Word list files under watch: the progress a read and a save report, and a cancelled read.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/file/word_list_file.h"
#include "temp_dir.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// A file in a private directory under /tmp, removed with it.
class TempFile {
public:
    std::string path() const { return dir_.file("words.csv"); }
    void write(const std::string& bytes) const { write_bytes(path(), bytes); }

private:
    TempDir dir_;
};

// How many of this process's descriptors refer to `path`.
int descriptors_open_to(const std::string& path) {
    std::error_code error;
    const fs::path wanted = fs::weakly_canonical(path, error);
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target == wanted) ++count;
    }
    return count;
}

// "w0,w1,...": `count` distinct words, one record of ten per line.
std::string numbered_words(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += "w" + std::to_string(i);
        text += (i % 10 == 9) ? '\n' : ',';
    }
    return text;
}

struct Watch {
    std::atomic<std::size_t> done{12345};  // a value no read or save below ends on
    std::atomic<std::size_t> total{12345};
    std::atomic<bool> cancel{false};
    WorkHooks hooks() { return {.done = &done, .total = &total, .cancel = &cancel}; }
};

TEST(WatchedRead, ReportsItsWholeWorkAndGivesTheSameWordsAsAnUnwatchedRead) {
    // Nothing, a little, and more than the reader's step of a few megabytes (about 5.5 MB): the
    // read goes on where each step stops.
    for (const std::size_t words : {std::size_t{0}, std::size_t{3}, std::size_t{700'000}}) {
        SCOPED_TRACE(words);
        TempFile file;
        const std::string text = numbered_words(words);
        file.write(text);
        Watch watch;
        const ReadOutcome watched =
            read_safe_words_tessary(file.path(), {}, "UTF-8", watch.hooks());
        const ReadOutcome plain = read_safe_words_tessary(file.path(), {}, "UTF-8");
        EXPECT_EQ(watch.total.load(), 4 * text.size());  // read, decoded, parsed twice
        EXPECT_EQ(watch.done.load(), 4 * text.size());
        ASSERT_EQ(watched.words.size(), words);
        EXPECT_TRUE(watched.words == plain.words);
        if (words > 0) {
            EXPECT_EQ(watched.words[words - 1], "w" + std::to_string(words - 1));
        }
    }
}

TEST(WatchedRead, ACancelEndsTheReadBeforeTheFileCloses) {
    const struct {
        const char* name;
        bool cancel_before;
        bool cancel_while_asked;
        std::size_t questions;
    } cases[] = {
        {"cancelled before the read: no question", true, false, 0},
        {"cancelled while the clean-up question is up", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file;
        file.write("a,,b\n");  // a blank field: the read asks the clean-up question
        Watch watch;
        watch.cancel = c.cancel_before;
        std::size_t questions = 0;
        int open_while_asked = 0;
        const YesNoQuestion ask = [&](const std::string&) {
            ++questions;
            open_while_asked = descriptors_open_to(file.path());
            if (c.cancel_while_asked) watch.cancel = true;
            return true;
        };
        try {
            read_safe_words_tessary(file.path(), ask, "UTF-8", watch.hooks());
            ADD_FAILURE() << "the read was not cancelled";
        } catch (const ReadCancelled&) {
        }
        EXPECT_EQ(questions, c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(open_while_asked, 1);
        }
        EXPECT_EQ(descriptors_open_to(file.path()), 0);
    }
}

TEST(WatchedRead, AnUnsetCancelFlagChangesNothing) {
    TempFile file;
    file.write("a,,b\n");
    Watch watch;
    const ReadOutcome outcome = read_safe_words_tessary(
        file.path(), [](const std::string&) { return true; }, "UTF-8", watch.hooks());
    EXPECT_EQ(outcome.answer, CleanupAnswer::Yes);
    EXPECT_EQ(outcome.words.to_vector(), (std::vector<std::string>{"a", "b"}));
}

TEST(WatchedSave, CountsTheWordsWritten) {
    for (const std::size_t words : {std::size_t{0}, std::size_t{2}, std::size_t{400'000}}) {
        SCOPED_TRACE(words);
        TempFile file;
        WordList source;
        for (std::size_t i = 0; i < words; ++i) source.push_back("w" + std::to_string(i));
        Watch watch;
        watch.cancel = true;  // a save cannot be cancelled
        ASSERT_EQ(write_tessary(file.path(), source, "UTF-8", watch.hooks()), SaveOutcome::Saved);
        EXPECT_EQ(watch.total.load(), words);
        EXPECT_EQ(watch.done.load(), words);
        EXPECT_TRUE(read_safe_words_tessary(file.path(), {}, "UTF-8").words == source);
    }
}

}  // namespace
}  // namespace tessary
