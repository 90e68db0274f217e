// Reading a word list file with its clean-up, and writing a word list back safely.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/file/atomic_write.h"
#include "engine/file/file_version.h"
#include "engine/stored/word_list.h"

namespace tessary {

enum class CleanupAnswer { NotAsked, Yes, No };

struct ReadOutcome {
    WordList words;  // the cleaned list
    CleanupAnswer answer = CleanupAnswer::NotAsked;
    std::size_t blanks_removed = 0;
    std::size_t tabs_lines_removed = 0;
    FileVersion version;  // the file as read: its size, modification time and content hash
};

enum class ReadFailure { NotFound, Undecodable, Other };

// A read that failed; `failure()` tells the callers which of the three kinds it is.
class ReadError : public std::runtime_error {
public:
    ReadError(ReadFailure failure, const std::string& message)
        : std::runtime_error(message), failure_(failure) {}
    ReadFailure failure() const noexcept { return failure_; }

private:
    ReadFailure failure_;
};

// A read that the caller's cancel flag stopped before the file was closed.
class ReadCancelled : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lets another thread follow a long read or save, and stop a read. The reader and the writer
// only store into `done` and `total` and only load `cancel`; every pointer may be null.
struct WorkHooks {
    // A read counts four units a byte (read, decoded, parsed twice: the stages' rough cost);
    // a save counts the words written.
    std::atomic<std::size_t>* done = nullptr;
    std::atomic<std::size_t>* total = nullptr;  // known once the file was opened
    // Reads only: once true, the read stops with ReadCancelled. It is looked at every
    // few megabytes, between the stages of the read and once more after the clean-up question.
    const std::atomic<bool>* cancel = nullptr;
};

// Puts a Yes/No question to the user; true means Yes.
using YesNoQuestion = std::function<bool(const std::string& message)>;

// The three-line text of the clean-up question.
std::string cleanup_message(std::size_t blanks_removed, std::size_t tabs_lines_removed);

// Reads and cleans the word list at `path`, decoding it from the platform's codeset.
// Asks `ask_cleanup` (once, before the file is closed) when the clean-up removed anything;
// an empty `ask_cleanup` counts as the answer No. Throws ReadError.
ReadOutcome read_safe_words_tessary(const std::string& path, const YesNoQuestion& ask_cleanup);

// The same, reporting to and stopped through `hooks`.
ReadOutcome read_safe_words_tessary(const std::string& path, const YesNoQuestion& ask_cleanup,
                                    const WorkHooks& hooks);

// The same, decoding from the named `codeset` instead of the platform's.
ReadOutcome read_safe_words_tessary(const std::string& path, const YesNoQuestion& ask_cleanup,
                                    std::string_view codeset, const WorkHooks& hooks = {});

// The clean-up of a raw field list (blank fields dropped, TAB and LF removed), without I/O.
ReadOutcome clean_fields(const WordList& raw_fields);

// Writes `words` to `path`, one record per word, encoded in the platform's codeset.
// The new content goes through write_file_atomically, so the old file is never left shortened
// and a killed save leaves nothing beside it. The old file's permission bits are kept; a
// symbolic link is written through and stays a link. PermissionDenied: the file is read-only or not
// writable for the user, or the system refused access to it or to its directory; the old file is
// untouched. Throws WriteError for every other failure (disk full, a word the codeset cannot
// represent, the path is a directory, ...), again with the old file untouched and no temporary file
// left behind.
SaveOutcome write_tessary(const std::string& path, const WordList& words);

// The same, counting the words written into `hooks` (a save cannot be cancelled).
SaveOutcome write_tessary(const std::string& path, const WordList& words, const WorkHooks& hooks);

// The same, encoding into the named `codeset` instead of the platform's.
SaveOutcome write_tessary(const std::string& path, const WordList& words, std::string_view codeset,
                          const WorkHooks& hooks = {});

// Writes each of `lines` as it is, followed by `line_end`, in the platform's codeset, as safely
// and with the same outcomes as write_tessary: for files that are not word lists.
SaveOutcome write_lines(const std::string& path, const WordList& lines, std::string_view line_end,
                        const WorkHooks& hooks = {});

}  // namespace tessary
