// Word list files: reading with clean-up and question, read failures, and safe saving.
#include "engine/file/word_list_file.h"
#include "temp_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/file/csv_format.h"

// Saves and reads word lists in private temporary directories, then checks the words, the clean-up
// counts, the question asked and what is left on disk. Reads are also checked for descriptors left
// open, and saves for stray files beside the target. The failed saves start from one known old
// content that must survive byte for byte. Root is not stopped by file permissions, so the last
// test may start this binary again as another user; the directory goes over in an environment
// variable and a marker file comes back.
extern char** environ;

namespace tessary {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;

// status follows symbolic links, so for a link this is the mode of its target.
fs::perms mode_of(const std::string& path) {
    return fs::status(path).permissions();
}

// How many of this process's descriptors refer to `path`.
int descriptors_open_to(const std::string& path) {
    std::error_code error;
    // The links in /proc/self/fd hold resolved paths, so the wanted path is resolved too. The weak
    // form also accepts a path that does not exist, as in the missing file case.
    const fs::path wanted = fs::weakly_canonical(path, error);
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        // Each read_symlink call sets or clears error, so one unreadable entry is skipped without
        // hiding the next. A file opened twice counts twice.
        if (!error && target == wanted) ++count;
    }
    return count;
}

// A question that records what it was asked and gives a fixed answer.
struct RecordingQuestion {
    bool answer = true;
    std::vector<std::string> messages;
    // Runs in the middle of the question, after the message is recorded, so a test can look at the
    // state of the read at that moment.
    std::function<void()> while_asked;
    YesNoQuestion operator()() {
        // The returned function points back at this object, which must therefore stay in place and
        // outlive the read that calls it.
        return [this](const std::string& message) {
            messages.push_back(message);
            if (while_asked) while_asked();
            return answer;
        };
    }
};

// ---- Reading ----

struct ReadCase {
    const char* name;
    std::string content;
    Fields words;
    // Empty fields dropped. A lone comma makes two of them, but a line with nothing on it is no
    // record and adds none.
    std::size_t blanks;
    // Tabs and line breaks taken out of words, with CR LF counted as one. The word stays even when
    // nothing is left of it.
    std::size_t tabs_lines;
};

TEST(ReadWordList, CleansAndAsksOnlyWhenSomethingWasRemoved) {
    const std::string bom = "\xEF\xBB\xBF";
    // In the open quote row the quote never closes, so both line breaks belong to the field, the
    // one after b and the final one, which makes 2. In the byte-order mark row the mark stands
    // before the quote, so the quote no longer opens the field and the comma splits it.
    const ReadCase cases[] = {
        {"plain records", "apple,pear\r\nplum\r\n", {"apple", "pear", "plum"}, 0, 0},
        {"empty middle field", "a,,b\n", {"a", "b"}, 1, 0},
        {"empty file", "", {}, 0, 0},
        {"empty lines only", "\n\r\n\r\n", {}, 0, 0},
        {"single comma", ",\n", {}, 2, 0},
        {"line feed in quotes", "\"multi\nline\"\n", {"multiline"}, 0, 1},
        {"CR LF in quotes counts once", "\"multi\r\nline\"\r\n", {"multiline"}, 0, 1},
        {"lone CR in quotes", "\"multi\rline\"\r", {"multiline"}, 0, 1},
        {"tab-only field stays as empty word", "\t\n", {""}, 0, 1},
        {"tab inside a word", "apple\tpear\n", {"applepear"}, 0, 1},
        {"open quote to end of file", "x,\"a,b\r\nc\"\"d\r\n", {"x", "a,bc\"d"}, 0, 2},
        {"quote as last character", "a,\"", {"a"}, 1, 0},
        {"spaces kept", " pear ,plum \n", {" pear ", "plum "}, 0, 0},
        {"byte-order mark is ordinary", bom + "\"a,b\"\n", {bom + "\"a", "b\""}, 0, 0},
        {"duplicates and order kept", "b,a\nb\n", {"b", "a", "b"}, 0, 0},
    };
    TempDir dir;
    const std::string path = dir.file("words.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(path, c.content);
        RecordingQuestion question;
        int open_while_asked = 0;
        question.while_asked = [&] { open_while_asked = descriptors_open_to(path); };

        const ReadOutcome outcome = read_safe_words_tessary(path, question());

        EXPECT_EQ(outcome.words.to_vector(), c.words);
        EXPECT_EQ(outcome.blanks_removed, c.blanks);
        EXPECT_EQ(outcome.tabs_lines_removed, c.tabs_lines);
        const bool should_ask = c.blanks > 0 || c.tabs_lines > 0;
        if (should_ask) {
            const std::string expected = std::to_string(c.blanks) + " blank entries removed.\n" +
                                         std::to_string(c.tabs_lines) +
                                         " tabs and line feeds removed.\n"
                                         "Would you like to save these changes?";
            // Comparing the whole list also fails the test if the question is asked twice.
            EXPECT_EQ(question.messages, Fields{expected});
            EXPECT_EQ(outcome.answer, CleanupAnswer::Yes);
            EXPECT_EQ(open_while_asked, 1) << "the question comes before the file is closed";
        } else {
            EXPECT_TRUE(question.messages.empty());
            EXPECT_EQ(outcome.answer, CleanupAnswer::NotAsked);
        }
        EXPECT_EQ(descriptors_open_to(path), 0);
    }
}

TEST(ReadWordList, AnswerNoOrNoQuestionAtAllMeansNo) {
    TempDir dir;
    const std::string path = dir.file("words.txt");
    write_bytes(path, "a,,b\n");
    RecordingQuestion question;
    question.answer = false;
    EXPECT_EQ(read_safe_words_tessary(path, question()).answer, CleanupAnswer::No);
    EXPECT_EQ(question.messages.size(), 1u);
    // A read that removed something but has nobody to ask reports No. NotAsked is the answer of a
    // read that removed nothing.
    EXPECT_EQ(read_safe_words_tessary(path, YesNoQuestion{}).answer, CleanupAnswer::No);
}

TEST(ReadWordList, FailuresAreClassifiedAndCloseTheFile) {
    using namespace std::string_literals;
    // Undecodable is for bytes that do not fit the codeset; a NUL or an overlong field decodes
    // well and is Other. The s suffix keeps the byte after the NUL, where a plain literal would
    // end. The FIFO row also guards against a hang, since an ordinary blocking open for reading
    // waits for a writer.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* codeset;
        ReadFailure failure;
    } cases[] = {
        {"missing file", [](const std::string&) {}, "UTF-8", ReadFailure::NotFound},
        {"invalid UTF-8", [](auto& p) { write_bytes(p, "ok\nab\xFF\n"); }, "UTF-8",
         ReadFailure::Undecodable},
        {"truncated UTF-8 at end", [](auto& p) { write_bytes(p, "ok\xE2\x82"); }, "UTF-8",
         ReadFailure::Undecodable},
        {"byte unassigned in the codeset", [](auto& p) { write_bytes(p, "a\xD2"); }, "ISO-8859-7",
         ReadFailure::Undecodable},
        {"NUL character", [](auto& p) { write_bytes(p, "a\0b"s); }, "UTF-8", ReadFailure::Other},
        {"field too long", [](auto& p) { write_bytes(p, std::string(max_field_chars + 1, 'x')); },
         "UTF-8", ReadFailure::Other},
        {"directory", [](auto& p) { fs::create_directory(p); }, "UTF-8", ReadFailure::Other},
        {"FIFO without writer", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "UTF-8",
         ReadFailure::Other},
        {"unknown codeset", [](auto& p) { write_bytes(p, "a"); }, "NO-SUCH-CODESET-42",
         ReadFailure::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each row, because the rows put a file, a directory or a FIFO under
        // the same name.
        TempDir dir;
        const std::string path = dir.file("words.csv");
        c.make(path);
        RecordingQuestion question;
        try {
            read_safe_words_tessary(path, question(), c.codeset);
            ADD_FAILURE() << "no ReadError";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.failure(), c.failure) << e.what();
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_TRUE(question.messages.empty());
        EXPECT_EQ(descriptors_open_to(path), 0);
    }
}

TEST(ReadWordList, CleanFieldsDropsBlanksThenRemovesTabsAndLineFeeds) {
    // Blanks go first, so just the two empty fields count as blanks. The field holding one line
    // feed is not empty at that point and stays as an empty word. The removed characters are 1 + 1
    // + 3 = 5.
    const ReadOutcome outcome = clean_fields(WordList{"", "a\tb", "\n", " ", "", "c\n\td\t"});
    EXPECT_EQ(outcome.words.to_vector(), (Fields{"ab", "", " ", "cd"}));
    EXPECT_EQ(outcome.blanks_removed, 2u);
    EXPECT_EQ(outcome.tabs_lines_removed, 5u);
    EXPECT_EQ(outcome.answer, CleanupAnswer::NotAsked);
}

// A list of tens of megabytes is searched for TAB and LF in parts: the one TAB and the one LF,
// far past the first part, are both found and removed.
TEST(ReadWordList, CleanFieldsFindsTabsAndLineFeedsInEveryPartOfALargeList) {
    std::vector<std::string> fields(3000000, "abcdefg");
    fields[2000000] = "ab\ncd";
    fields[2999990] = "x\ty";
    const ReadOutcome outcome = clean_fields(WordList(fields));
    EXPECT_EQ(outcome.tabs_lines_removed, 2u);
    // No field is blank, so none is dropped and the indexes still match those of the input.
    EXPECT_EQ(outcome.words[2000000], "abcd");
    EXPECT_EQ(outcome.words[2999990], "xy");
    EXPECT_EQ(outcome.words[2999999], "abcdefg");
    // Every field would hold 7 bytes, but abcd is 3 short and xy is 5 short.
    EXPECT_EQ(outcome.words.byte_size(), 7u * 3000000 - 3 - 5);
}

// ---- Writing ----

TEST(WriteWordList, RoundTripKeepsWordsAndCleansOnlyWhatTheReaderCleans) {
    TempDir dir;
    const std::string path = dir.file("words.csv");
    const WordList words{"apple",
                         "a,b",
                         "say \"hi\"",
                         " lead",
                         "trail ",
                         "caf\xC3\xA9",
                         "\xF0\x9F\x98\x80",
                         "multi\nline",
                         "cr\rhere",
                         "crlf\r\nhere",
                         "",
                         "\t",
                         "tab\tbed",
                         "\"",
                         ","};
    // The writer keeps tabs and line breaks as they are; the counts below show that they are
    // removed on reading.
    ASSERT_EQ(write_tessary(path, words), SaveOutcome::Saved);
    EXPECT_TRUE(read_bytes(path).starts_with("apple\r\n\"a,b\"\r\n")) << "no byte-order mark";

    RecordingQuestion question;
    const ReadOutcome back = read_safe_words_tessary(path, question());
    // Fifteen words go in and fourteen come back. The empty word is dropped, while the word made
    // of one tab returns as an empty word.
    EXPECT_EQ(back.words.to_vector(), (Fields{"apple", "a,b", "say \"hi\"", " lead", "trail ",
                                              "caf\xC3\xA9", "\xF0\x9F\x98\x80", "multiline",
                                              "crhere", "crlfhere", "", "tabbed", "\"", ","}));
    EXPECT_EQ(back.blanks_removed, 1u);      // the empty word
    EXPECT_EQ(back.tabs_lines_removed, 5u);  // LF, CR, CR LF, and two tabs
    EXPECT_EQ(entries(dir.path()), Fields{"words.csv"});
}

TEST(WriteWordList, TabOnlyWordIsSavedAsEmptyRecordAndReadBackAsBlank) {
    TempDir dir;
    const std::string path = dir.file("words.csv");
    write_bytes(path, "\t\n");
    RecordingQuestion question;
    const ReadOutcome first = read_safe_words_tessary(path, question());
    ASSERT_EQ(first.words.to_vector(), Fields{""});

    ASSERT_EQ(write_tessary(path, first.words), SaveOutcome::Saved);
    // An empty word needs the quotes: a bare line end would be read as no record at all, and the
    // word would vanish without being counted.
    EXPECT_EQ(read_bytes(path), "\"\"\r\n");
    const ReadOutcome second = read_safe_words_tessary(path, question());
    EXPECT_TRUE(second.words.empty());
    EXPECT_EQ(second.blanks_removed, 1u);
    EXPECT_EQ(second.answer, CleanupAnswer::Yes);
}

TEST(WriteWordList, EncodesInTheGivenCodeset) {
    TempDir dir;
    const std::string path = dir.file("latin1.txt");
    ASSERT_EQ(write_tessary(path, {"caf\xC3\xA9", "na\xC3\xAFve,x"}, "ISO-8859-1"),
              SaveOutcome::Saved);
    // The bytes on disk are checked as well, because a round trip alone would also pass if both
    // directions ignored the codeset.
    EXPECT_EQ(read_bytes(path), "caf\xE9\r\n\"na\xEFve,x\"\r\n");
    RecordingQuestion question;
    EXPECT_EQ(read_safe_words_tessary(path, question(), "ISO-8859-1").words,
              (WordList{"caf\xC3\xA9", "na\xC3\xAFve,x"}));
}

TEST(WriteWordList, EmptyListLeavesAnEmptyFile) {
    TempDir dir;
    const std::string path = dir.file("words.csv");
    // With old content in place, a save that skips the write for an empty list would be noticed.
    write_bytes(path, "old\r\n");
    ASSERT_EQ(write_tessary(path, WordList{}), SaveOutcome::Saved);
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(WriteWordList, KeepsPermissionBitsOrFollowsTheUmask) {
    using P = fs::perms;
    const struct {
        const char* name;
        bool existing;
        // The file's mode when existing is true, otherwise the umask. A new file starts from 0666,
        // so umask 027 leaves 0640 and umask 002 leaves 0664.
        mode_t mode_or_umask;
        P expected;
    } cases[] = {
        {"existing 0640", true, 0640, P::owner_read | P::owner_write | P::group_read},
        {"existing 0606", true, 0606,
         P::owner_read | P::owner_write | P::others_read | P::others_write},
        {"new file, umask 027", false, 027, P::owner_read | P::owner_write | P::group_read},
        {"new file, umask 002", false, 002,
         P::owner_read | P::owner_write | P::group_read | P::group_write | P::others_read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("words.csv");
        // The umask belongs to the whole process and is read by setting it. Under 022 a mode of
        // 0606 would be cut to 0604, so the 0606 row shows that the old bits are carried over
        // whole.
        mode_t saved_umask = ::umask(022);
        if (c.existing) {
            write_bytes(path, "old\r\n");
            ASSERT_EQ(::chmod(path.c_str(), c.mode_or_umask), 0);
        } else {
            ::umask(c.mode_or_umask);
        }
        // The outcome is kept and checked later, so that a wrong one cannot end the test before
        // the umask is back.
        const SaveOutcome outcome = write_tessary(path, {"new"});
        ::umask(saved_umask);
        ASSERT_EQ(outcome, SaveOutcome::Saved);
        EXPECT_EQ(read_bytes(path), "new\r\n");
        EXPECT_EQ(mode_of(path), c.expected);
    }
}

TEST(WriteWordList, SymbolicLinksAreWrittenThroughAndKept) {
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const std::string real = dir.file("real/words.csv");
    write_bytes(real, "old\r\n");
    const std::string relative_link = dir.file("relative.csv");
    const std::string absolute_link = dir.file("absolute.csv");
    fs::create_symlink("real/words.csv", relative_link);
    // Two links in a row. The target of the second is relative and counts from the directory that
    // holds the link, not from the working directory.
    fs::create_symlink(relative_link, absolute_link);

    ASSERT_EQ(write_tessary(absolute_link, {"new"}), SaveOutcome::Saved);

    EXPECT_EQ(read_bytes(real), "new\r\n");
    // Renaming a new file over the given path would replace the link itself and leave the real
    // file old. Both links must still be links with their old targets.
    EXPECT_TRUE(fs::is_symlink(absolute_link));
    EXPECT_EQ(fs::read_symlink(absolute_link), relative_link);
    EXPECT_EQ(fs::read_symlink(relative_link), "real/words.csv");
    EXPECT_EQ(entries(dir.path()), (Fields{"absolute.csv", "real", "relative.csv"}));
    EXPECT_EQ(entries(dir.path() / "real"), Fields{"words.csv"});
}

// Enough words to fill more than one write chunk before anything goes wrong.
WordList many_words_then(std::string_view last) {
    // With CR LF after each word these records take 2,288,890 bytes, far more than the 64 KiB
    // limits further down.
    WordList words;
    for (int i = 0; i < 200000; ++i) words.push_back("word" + std::to_string(i));
    // The given word comes last, so if it cannot be encoded, the failure comes after all the good
    // words before it.
    words.push_back(last);
    return words;
}

// The writer would not produce these bytes: it puts one word on a line and quotes only where
// needed. A file rewritten from its own words would therefore differ.
const std::string old_content = "old,content\r\n\"kept\"\r\n";

// Both checks are needed: the bytes show that the old file was not touched, the listing that the
// failed save removed what it had created.
void expect_old_file_intact(const TempDir& dir, const std::string& path,
                            const Fields& expected_entries) {
    EXPECT_EQ(read_bytes(path), old_content);
    EXPECT_EQ(entries(dir.path()), expected_entries) << "no temporary file is left behind";
}

TEST(WriteWordList, FailedWriteLeavesTheOldFileExactlyAsItWas) {
    // The first two rows fail on their last word, the third on the codeset name alone, since its
    // one word is plain ASCII.
    const struct {
        const char* name;
        WordList words;
        const char* codeset;
    } cases[] = {
        {"word the codeset cannot represent", many_words_then("5 \xE2\x82\xAC"), "ISO-8859-1"},
        {"word that is not valid UTF-8", many_words_then("bad\xC3"), "UTF-8"},
        {"unknown codeset", {"a"}, "NO-SUCH-CODESET-42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("words.csv");
        write_bytes(path, old_content);
        EXPECT_THROW(write_tessary(path, c.words, c.codeset), WriteError);
        expect_old_file_intact(dir, path, {"words.csv"});
    }
}

TEST(WriteWordList, DirectoryPathIsAnError) {
    TempDir dir;
    // A directory is reported by exception, not as PermissionDenied, and nothing may be created
    // inside it.
    EXPECT_THROW(write_tessary(dir.path().string(), {"a"}), WriteError);
    EXPECT_TRUE(fs::is_directory(dir.path()));
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(WriteWordList, ReadOnlyFileIsRefusedEvenForRoot) {
    TempDir dir;
    const std::string path = dir.file("words.csv");
    write_bytes(path, old_content);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The system would let root write to a file of mode 0444, so the refusal has to come from
    // looking at the permission bits. It is a return value, not an exception.
    EXPECT_EQ(write_tessary(path, {"new"}), SaveOutcome::PermissionDenied);
    expect_old_file_intact(dir, path, {"words.csv"});
}

// A disk that fills up half way through the write: a tmpfs of 64 KiB (needs root).
TEST(WriteWordList, FullDiskLeavesTheOldFileIntact) {
    TempDir dir;
    const std::string mount_point = dir.file("small");
    fs::create_directory(mount_point);
    if (::geteuid() != 0 ||
        ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    }
    // Declared after dir and so destroyed before it: the small disk is detached before the
    // temporary directory is removed. MNT_DETACH works even if something on it is still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mount_point};
    const std::string path = mount_point + "/words.csv";
    write_bytes(path, old_content);

    EXPECT_THROW(write_tessary(path, many_words_then("last")), WriteError);

    // The shared check lists the temporary directory itself, but here the file lies on the mounted
    // disk, so the two checks are written out.
    EXPECT_EQ(read_bytes(path), old_content);
    EXPECT_EQ(entries(mount_point), Fields{"words.csv"});
}

// The same failure for any user: a file size limit makes write() fail with EFBIG.
TEST(WriteWordList, FileSizeLimitLeavesTheOldFileIntact) {
    TempDir dir;
    const std::string path = dir.file("words.csv");
    write_bytes(path, old_content);
    // The limit is set in a child because it covers the whole process, and an ordinary user cannot
    // raise a lowered hard limit again.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // SIGXFSZ has to be ignored by now, as its default action kills the process before write
        // can report EFBIG.
        const rlimit limit{65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Each way out is _exit, which runs no destructors. Otherwise the child would go on with
        // the test run, and its copy of dir would remove the directory the parent still checks.
        try {
            write_tessary(path, many_words_then("last"));
            ::_exit(1);
        } catch (const WriteError&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit code to look at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as saved, 2: another exception";
    expect_old_file_intact(dir, path, {"words.csv"});
}

// ---- Refusals that root would not see ----

constexpr const char* unprivileged_dir_variable = "TESSARY_TEST_UNPRIVILEGED_DIR";
// Must match the suite and test name below. A filter that matches nothing runs no test and can
// still exit with 0.
constexpr const char* unprivileged_test = "UnprivilegedUser.RefusedWritesLeaveTheFileIntact";
constexpr uid_t nobody = 65534;

void check_refusals_as_unprivileged_user(const fs::path& base) {
    // In a helper ASSERT leaves just the helper and the caller carries on, but the failure is
    // still recorded for the test.
    ASSERT_NE(::geteuid(), 0u) << "root would be allowed these writes";
    // In the first two rows the directory is writable, so replacing the file would work and the
    // refusal must come from the file's own mode. The owner of a 0464 file gets the owner bits
    // alone, even if the group may write. In the third row the file is writable, but no new file
    // can be created beside it.
    const struct {
        const char* name;
        mode_t file_mode;  // 0: no file yet
        mode_t directory_mode;
    } cases[] = {
        {"read-only file", 0444, 0755},
        {"file its group may write but its owner may not", 0464, 0755},
        {"directory refuses the temporary file", 0644, 0555},
        {"new file in a read-only directory", 0, 0555},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = base / ("case" + std::to_string(index++));
        fs::create_directory(dir);
        const std::string path = (dir / "words.csv").string();
        if (c.file_mode != 0) {
            write_bytes(path, old_content);
            ASSERT_EQ(::chmod(path.c_str(), c.file_mode), 0);
        }
        // Set after the file is written, since a 0555 directory would refuse to create it. The
        // mode goes back to 0755 afterwards so that the directory can be emptied.
        ASSERT_EQ(::chmod(dir.c_str(), c.directory_mode), 0);

        EXPECT_EQ(write_tessary(path, {"new"}), SaveOutcome::PermissionDenied);

        ::chmod(dir.c_str(), 0755);
        if (c.file_mode != 0) {
            EXPECT_EQ(read_bytes(path), old_content);
            EXPECT_EQ(entries(dir), Fields{"words.csv"});
        } else {
            EXPECT_TRUE(entries(dir).empty());
        }
    }

    SCOPED_TRACE("unreadable file");
    const std::string unreadable = (base / "unreadable.csv").string();
    write_bytes(unreadable, "a\r\n");
    // Mode 0200 lets the owner write but not read. The file exists, so the failure must be Other
    // and not NotFound.
    ASSERT_EQ(::chmod(unreadable.c_str(), 0200), 0);
    try {
        read_safe_words_tessary(unreadable, YesNoQuestion{});
        ADD_FAILURE() << "no ReadError";
    } catch (const ReadError& e) {
        EXPECT_EQ(e.failure(), ReadFailure::Other) << e.what();
    }
}

// Returns the exit status of the command, or -1 if setpriv could not be started or the child was
// ended by a signal. The supplementary groups are cleared too, as they could still grant access.
int run_as_nobody(std::vector<std::string> command) {
    std::vector<std::string> args{"setpriv", "--reuid=" + std::to_string(nobody),
                                  "--regid=" + std::to_string(nobody), "--clear-groups"};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn. The list ends with a null pointer.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // Passing environ hands over the current environment, including the directory variable the
    // test sets just before its second run.
    if (::posix_spawnp(&child, "setpriv", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Root bypasses file permissions, so as root this test re-runs itself as user nobody.
TEST(UnprivilegedUser, RefusedWritesLeaveTheFileIntact) {
    // The environment is read and changed here with no other thread running.
    if (const char* base =
            std::getenv(unprivileged_dir_variable)) {  // NOLINT(concurrency-mt-unsafe)
        check_refusals_as_unprivileged_user(base);
        // Proof that the second run reached this branch. Whether its checks passed is told by the
        // exit status.
        write_bytes((fs::path(base) / "ran").string(), "");
        return;
    }
    TempDir dir;
    if (::geteuid() != 0) {
        check_refusals_as_unprivileged_user(dir.path());
        return;
    }
    // The link gives the full path of the running binary, whatever the working directory or the
    // name it was started with.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The binary may lie in a directory that nobody cannot enter. A missing setpriv gives -1 and
    // also ends in a skip.
    if (run_as_nobody({"test", "-x", self}) != 0) {
        GTEST_SKIP() << "cannot run this test binary as user nobody";
    }
    // The directory belongs to root so far; the second run has to create its case directories and
    // the marker in it.
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
    ::setenv(unprivileged_dir_variable, dir.path().c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    const int status = run_as_nobody({self, std::string("--gtest_filter=") + unprivileged_test});
    ::unsetenv(unprivileged_dir_variable);  // NOLINT(concurrency-mt-unsafe)
    EXPECT_EQ(status, 0) << "the unprivileged run failed; its output is above";
    // The status alone is not enough, since a run in which the filter found no test could also
    // return 0.
    EXPECT_TRUE(fs::exists(dir.path() / "ran")) << "the unprivileged run did not run the checks";
}

}  // namespace
}  // namespace tessary
