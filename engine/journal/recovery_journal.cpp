// The recovery journal's files: where they live, their locks, appending an entry durably, and
// finding, replaying or removing the journal an earlier process left.
#include "engine/journal/recovery_journal.h"

#include "engine/journal/journal_replay.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <system_error>
#include <utility>

namespace tessary {
namespace {

std::string system_message(int error) {
    return std::generic_category().message(error);  // strerror's text, safe on any thread
}

std::int64_t now_seconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool write_all_at(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        at += written;
    }
    return true;
}

std::optional<std::string> read_all(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the entry itself is on disk; this only makes its name durable
    ::fsync(fd);
    ::close(fd);
}

// Whether `fd` is still the file named `path`: a process that ended its journal removed the
// name before it unlocked, and a lock taken on the removed file would be kept by nobody.
bool still_named(int fd, const std::filesystem::path& path) {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// Opens (creating it when `create`) and locks the journal at `path`; none when it does not
// exist or another process holds it. Fails with errno set otherwise.
enum class LockResult { Locked, Missing, Held, Failed };
LockResult open_locked(const std::filesystem::path& path, bool create, LockedJournal& out) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
        const int fd = ::open(path.c_str(), flags, 0600);
        if (fd < 0) return errno == ENOENT ? LockResult::Missing : LockResult::Failed;
        LockedJournal file(fd, path);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? LockResult::Held : LockResult::Failed;
        if (still_named(fd, path)) {
            out = std::move(file);
            return LockResult::Locked;
        }
    }
    errno = EAGAIN;
    return LockResult::Failed;
}

// The folder made, and made private (0700), for a word list can be private. Only the folder
// itself: the folders above it are the user's (or the system's, such as /tmp).
void make_private_folder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

std::string local_date_time(std::int64_t time_s) {
    const auto time = static_cast<std::time_t>(time_s);
    std::tm local{};
    ::localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

}  // namespace

std::filesystem::path default_recovery_folder() {
    // Nothing in the program changes its environment, so reading it is safe on any thread.
    const char* state = std::getenv("XDG_STATE_HOME");  // NOLINT(concurrency-mt-unsafe)
    std::filesystem::path base;
    // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe)
        base = std::filesystem::path(home != nullptr ? home : "/") / ".local" / "state";
    }
    return base / "tessary-analyzer" / "recovery";
}

std::filesystem::path journal_path_for(const std::filesystem::path& folder,
                                       const std::string& list_path) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.journal",
                  static_cast<unsigned long long>(XXH3_64bits(list_path.data(), list_path.size())));
    return folder / name;
}

LockedJournal::LockedJournal(LockedJournal&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

LockedJournal& LockedJournal::operator=(LockedJournal&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

LockedJournal::~LockedJournal() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

void LockedJournal::remove() noexcept {
    if (fd_ < 0) return;
    // The name goes first: whoever opens it after the unlock finds nothing.
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

bool LockedJournal::rename_to(const std::filesystem::path& to) {
    if (::rename(path_.c_str(), to.c_str()) != 0) return false;
    path_ = to;
    return true;
}

std::string recovery_message(const FoundJournal& found) {
    const std::string count = std::to_string(found.journal.entries.size());
    const std::string when = local_date_time(found.journal.entries.back().time_s);
    std::string message =
        found.file_changed
            ? "This list had " + count + " unsaved edits from " + when +
                  ", kept when the program last ended, but the file has changed since. Apply "
                  "them to it as it is now?"
            : "This list has " + count + " unsaved edits from " + when +
                  ", kept when the program last ended. Recover them?";
    if (found.journal.damaged)
        message += "\n\nThe journal was damaged after its first " + count +
                   " edits: only those can be recovered.";
    return message;
}

RecoveryJournal::RecoveryJournal(std::filesystem::path folder)
    : folder_(std::move(folder)), clock_(now_seconds) {}

void RecoveryJournal::follow(const std::string& list_path, const FileVersion& stamp) {
    file_.remove();
    list_path_ = list_path;
    stamp_ = stamp;
    failed_ = false;
    base_ = covered_end_ = 0;
}

std::optional<FoundJournal> RecoveryJournal::find_left_journal() {
    if (list_path_.empty() || file_.is_open()) return std::nullopt;
    LockedJournal file;
    const std::filesystem::path path = journal_path_for(folder_, list_path_);
    if (open_locked(path, false, file) != LockResult::Locked) return std::nullopt;
    const std::optional<std::string> bytes = read_all(file.fd());
    if (!bytes) return std::nullopt;
    std::optional<DecodedJournal> journal = decode_journal(*bytes);
    if (journal && journal->head.list_path != list_path_) return std::nullopt;  // not this list's
    // Nothing to recover: no whole entry, or the list was back as its file after the last.
    if (!journal || journal->entries.empty() || !journal->entries.back().unsaved_after) {
        file.remove();
        return std::nullopt;
    }
    const bool changed = !journal->head.stamp.same_file_as(stamp_);
    return FoundJournal{
        .file = std::move(file), .journal = std::move(*journal), .file_changed = changed};
}

bool RecoveryJournal::recover(FoundJournal found, WordList& list, EditHistory& history) {
    // The steps the journal holds, followed as record_edit, record_undo and record_redo did.
    // A replay that fails leaves the list, the history and the journal's file as they were,
    // and nothing more is journaled, so that the file is not replaced by new edits.
    EditHistory replayed;
    try {
        replay_entries(found.journal.entries, list, replayed,
                       [this](const JournalEntry& entry, std::size_t before, std::size_t after) {
                           if (entry.kind == JournalEntry::Kind::WholeList) {
                               base_ = covered_end_ = after;
                           } else if (after > before && entry.kind != JournalEntry::Kind::Redo) {
                               covered_end_ = after;
                           }
                       });
    } catch (const std::exception& error) {
        fail(std::string("its edits could not be replayed (") + error.what() + ")");
        throw;
    }
    history = std::move(replayed);
    // The journal goes on as this list's, its head naming the file as it is now and without
    // the damaged end: written whole beside it, then renamed over it.
    const std::filesystem::path path = found.file.path();
    const std::filesystem::path fresh = path.string() + ".new";
    LockedJournal rewritten;
    std::string bytes = encode_head(JournalHead{.list_path = list_path_, .stamp = stamp_});
    bytes += found.journal.entry_bytes;
    ::unlink(fresh.c_str());
    if (open_locked(fresh, true, rewritten) != LockResult::Locked ||
        !write_all_at(rewritten.fd(), bytes, 0) || ::fdatasync(rewritten.fd()) != 0 ||
        !rewritten.rename_to(path)) {
        fail(system_message(errno));
        ::unlink(fresh.c_str());
    } else {
        sync_folder(folder_);
        file_ = std::move(rewritten);
        end_ = bytes.size();
    }
    return found.journal.entries.back().unsaved_after;
}

void RecoveryJournal::decline(FoundJournal found) {
    found.file.remove();
}

void RecoveryJournal::record_edit(const EditStep& step, const EditHistory& history,
                                  const WordList* distinct_after) {
    if (step.changes_list()) covered_end_ = history.done_count() + 1;  // once it is recorded
    const bool keep_only = distinct_after != nullptr && step.kind == EditStep::Kind::Remove &&
                           step.then.empty() && distinct_after->size() < step.old_words.size();
    // Every edit leaves the list unsaved, even one that found nothing to change.
    append([&] {
        return keep_only ? encode_keep_only(*distinct_after, clock_(), true)
                         : encode_step(step, clock_(), true);
    });
}

void RecoveryJournal::record_undo(const EditHistory& history, const WordList& list) {
    // The step undone is the journal's when it lies at or above the first step it holds.
    const bool covered = history.done_count() >= base_;
    record_history_step(covered, JournalEntry::Kind::Undo, history, list);
}

void RecoveryJournal::record_redo(const EditHistory& history, const WordList& list) {
    const std::size_t redone = history.done_count() - 1;
    const bool covered = redone >= base_ && redone < covered_end_;
    record_history_step(covered, JournalEntry::Kind::Redo, history, list);
}

void RecoveryJournal::record_history_step(bool covered, JournalEntry::Kind kind,
                                          const EditHistory& history, const WordList& list) {
    if (covered) {
        append([&] { return encode_marker(kind, clock_(), history.unsaved()); });
        return;
    }
    // A step from before the last save: the journal has none of its words, so it keeps the
    // list whole, and its history starts again there.
    base_ = covered_end_ = history.done_count();
    append([&] { return encode_whole_list(list, clock_(), history.unsaved()); });
}

void RecoveryJournal::saved(const std::string& list_path, const FileVersion& stamp,
                            const EditHistory& history) {
    file_.remove();
    list_path_ = list_path;
    stamp_ = stamp;
    failed_ = false;
    base_ = covered_end_ = history.done_count();
}

void RecoveryJournal::discard() {
    file_.remove();
    failed_ = false;
}

void RecoveryJournal::fail(const std::string& reason) noexcept {
    failed_ = true;
    try {
        std::cerr << "Cannot keep the unsaved edits of '" << list_path_
                  << "' for recovery: " << reason << "; the edits go on without it.\n";
    } catch (...) {  // a message that cannot be written is not worth ending the program for
    }
}

bool RecoveryJournal::start_file() {
    const std::filesystem::path path = journal_path_for(folder_, list_path_);
    try {
        make_private_folder(folder_);
    } catch (const std::filesystem::filesystem_error& error) {
        fail(error.code().message() + " (" + folder_.string() + ")");
        return false;
    }
    LockedJournal file;
    switch (open_locked(path, true, file)) {
        case LockResult::Locked:
            break;
        case LockResult::Held:
            fail("another instance of the program keeps a journal of this list");
            return false;
        case LockResult::Missing:
        case LockResult::Failed:
            fail(system_message(errno) + " (" + path.string() + ")");
            return false;
    }
    const std::string head = encode_head(JournalHead{.list_path = list_path_, .stamp = stamp_});
    if (::fchmod(file.fd(), 0600) != 0 || ::ftruncate(file.fd(), 0) != 0 ||
        !write_all_at(file.fd(), head, 0)) {
        fail(system_message(errno) + " (" + path.string() + ")");
        file.remove();
        return false;
    }
    file_ = std::move(file);
    end_ = head.size();
    created_ = true;
    return true;
}

void RecoveryJournal::append(const std::function<std::string()>& make_entry) noexcept {
    if (failed_ || list_path_.empty()) return;
    // Nothing here may stop the edit it follows: the list is edited already.
    try {
        append_entry(make_entry());
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

void RecoveryJournal::append_entry(const std::string& entry) {
    if (!file_.is_open() && !start_file()) return;
    if (!write_all_at(file_.fd(), entry, static_cast<off_t>(end_)) ||
        ::fdatasync(file_.fd()) != 0) {
        const int error = errno;
        // The entry's torn bytes go, so that a later reader stops at the last whole one.
        [[maybe_unused]] const int ignored = ::ftruncate(file_.fd(), static_cast<off_t>(end_));
        fail(system_message(error));
        return;
    }
    end_ += entry.size();
    if (created_) {
        sync_folder(folder_);  // the new journal's name, once
        created_ = false;
    }
}

}  // namespace tessary
