// The atomic writer: an unnamed (or, where refused, a named and locked) temporary file in the
// target's folder, synced, named and renamed over the target; stale named ones are removed.
#include "engine/file/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <utility>

#include "engine/file/file_descriptor.h"

namespace tessary {
namespace {

// Raised inside the writer when the system refuses access; becomes PermissionDenied.
class AccessRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool is_refusal(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

[[noreturn]] void fail_write(const std::string& path, int error) {
    const std::string message = "Cannot save '" + path + "': " + system_message(error);
    if (is_refusal(error)) throw AccessRefused(message);
    throw WriteError(message);
}

// ---- Test hooks ----

std::mutex g_hook_mutex;
SaveStageHook g_stage_hook;
std::atomic<bool> g_unnamed_refused{false};

void reached(SaveStage stage) {
    SaveStageHook hook;
    {
        const std::lock_guard lock(g_hook_mutex);
        hook = g_stage_hook;
    }
    if (hook) hook(stage);
}

// ---- The target ----

std::string directory_part(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string directory_or_dot(const std::string& target) {
    const std::string directory = directory_part(target);
    return directory.empty() ? "." : directory;
}

std::string read_link(const std::string& link) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        if (length < 0) fail_write(link, errno);
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Follows symbolic links in the last component, so that the rename replaces the file the
// link points to and the link itself stays. A dangling link resolves to the file it names.
std::string resolve_final_links(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) return current;
            fail_write(path, errno);
        }
        if (!S_ISLNK(info.st_mode)) return current;
        const std::string target = read_link(current);
        current = target.starts_with('/') ? target : directory_part(current) + target;
    }
    fail_write(path, ELOOP);
}

// The mode of the existing file, or nothing for a new file. Refuses a file that the user may
// not write, even though the directory would allow a rename over it.
std::optional<struct stat> check_writable_target(const std::string& target,
                                                 const std::string& path) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        fail_write(path, errno);
    }
    if (S_ISDIR(info.st_mode)) fail_write(path, EISDIR);
    if (!S_ISREG(info.st_mode)) throw save_failure(path, "not a regular file");
    // A file without any write bit is read-only for everybody, root included.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail_write(path, EACCES);
    if (::access(target.c_str(), W_OK) != 0) fail_write(path, errno);
    return info;
}

// ---- Temporary names ----

// A temporary name is ".BASE.tessary-save-PID-NUMBER.tmp": the process id tells a later save
// whether its writer is gone.
constexpr std::string_view kTemporaryMark = ".tessary-save-";
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string temporary_name(const std::string& target) {
    const std::string directory = directory_part(target);
    // Leave room for the suffix within the 255-byte limit of a file name.
    const std::string base = target.substr(directory.size()).substr(0, 200);
    static std::mutex random_mutex;
    static std::mt19937_64 random{std::random_device{}()};
    const std::lock_guard lock(random_mutex);
    return directory + "." + base + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
           std::to_string(random() % 1000000000) + std::string(kTemporarySuffix);
}

// The process id in a temporary name of this writer, or nothing for any other name.
std::optional<pid_t> temporary_owner(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kTemporarySuffix)) return std::nullopt;
    name.remove_suffix(kTemporarySuffix.size());
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos) return std::nullopt;
    name.remove_prefix(mark + kTemporaryMark.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, pid);
    if (error != std::errc() || end != name.data() + dash || pid <= 0) return std::nullopt;
    for (const char c : name.substr(dash + 1))
        if (c < '0' || c > '9') return std::nullopt;
    return pid;
}

// A named temporary that a killed save left: its process is gone, and nobody holds its lock
// (the lock also guards against a process of the same id in another pid namespace).
bool is_stale_temporary(int directory, const char* name) {
    const std::optional<pid_t> owner = temporary_owner(name);
    if (!owner || *owner == ::getpid()) return false;
    if (::kill(*owner, 0) == 0 || errno != ESRCH) return false;
    const FileDescriptor fd(
        ::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
}

// Removes the stale temporaries in the target's folder. Best effort: a folder that cannot be
// listed, or a file that cannot be removed, does not stop the save.
void remove_stale_temporaries(const std::string& target) {
    DIR* folder = ::opendir(directory_or_dot(target).c_str());
    if (folder == nullptr) return;
    const int directory = ::dirfd(folder);
    // readdir is safe here: no other thread reads this folder's stream.
    while (const dirent* entry = ::readdir(folder)) {  // NOLINT(concurrency-mt-unsafe)
        if (is_stale_temporary(directory, entry->d_name)) ::unlinkat(directory, entry->d_name, 0);
    }
    ::closedir(folder);
}

// ---- The temporary file ----

bool unnamed_files_unsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// The new content's file beside the target: unnamed until `give_name()`, or named (and locked)
// from the start where the system has no unnamed files. Removed again unless committed.
class TemporaryFile {
public:
    TemporaryFile(const std::string& target, const std::string& path, bool try_unnamed)
        : path_(path) {
        if (try_unnamed) {
            // 0666 lets the umask (and a default ACL) decide, as for any newly created file.
            const int fd =
                ::open(directory_or_dot(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = FileDescriptor(fd);
                return;
            }
            if (!unnamed_files_unsupported(errno)) fail_write(path, errno);
        }
        create_named(target);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_.get() >= 0) fd_.close();
        if (!committed_ && !name_.empty()) ::unlink(name_.c_str());
    }

    int fd() const noexcept { return fd_.get(); }
    bool named() const noexcept { return !name_.empty(); }
    // Gives an unnamed file its temporary name. False when this system cannot link it (no
    // /proc, for one): the caller then writes a named temporary instead.
    bool give_name(const std::string& target) {
        const std::string through = "/proc/self/fd/" + std::to_string(fd_.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = temporary_name(target);
            if (::linkat(AT_FDCWD, through.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                name_ = std::move(name);
                return true;
            }
            if (errno == EEXIST) continue;
            if (errno == ENOENT || errno == ENOTDIR) return false;
            fail_write(path_, errno);
        }
        fail_write(path_, EEXIST);
    }
    const std::string& name() const noexcept { return name_; }
    int close() noexcept { return fd_.close(); }
    void commit() noexcept { committed_ = true; }

private:
    void create_named(const std::string& target) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            name_ = temporary_name(target);
            const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                fd_ = FileDescriptor(fd);
                // Held until the file is closed: a later save never takes a live one for stale.
                ::flock(fd, LOCK_EX | LOCK_NB);
                return;
            }
            const int error = errno;
            name_.clear();
            if (error != EEXIST) fail_write(path_, error);
        }
        fail_write(path_, EEXIST);
    }

    std::string path_;
    std::string name_;
    FileDescriptor fd_;
    bool committed_ = false;
};

void write_all(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail_write(path, errno);
        }
        if (written == 0) fail_write(path, ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void sync_directory(const std::string& target) {
    const int fd = ::open(directory_or_dot(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the file itself is safe already; this only hastens the rename
    ::fsync(fd);
    ::close(fd);
}

// Writes, syncs and names a temporary file and renames it over the target; false when an
// unnamed file was written but cannot be named on this system (no /proc, for one).
bool save_through_temporary(bool try_unnamed, const std::optional<struct stat>& old,
                            const std::string& target, const std::string& path,
                            const std::function<void(const ByteSink&)>& content) {
    TemporaryFile temporary(target, path, try_unnamed);
    if (old) {
        // Keep owner and group where the system allows it (root saving a user's file).
        [[maybe_unused]] const int ignored = ::fchown(temporary.fd(), old->st_uid, old->st_gid);
        if (::fchmod(temporary.fd(), old->st_mode & 07777) != 0) fail_write(path, errno);
    }
    content([&](std::string_view bytes) { write_all(temporary.fd(), bytes, path); });
    reached(SaveStage::Written);
    if (::fsync(temporary.fd()) != 0) fail_write(path, errno);
    reached(SaveStage::Synced);
    if (!temporary.named() && !temporary.give_name(target)) return false;
    reached(SaveStage::Named);
    if (const int error = temporary.close(); error != 0) fail_write(path, error);
    if (::rename(temporary.name().c_str(), target.c_str()) != 0) fail_write(path, errno);
    temporary.commit();
    return true;
}

void replace_file(const std::string& path, const std::function<void(const ByteSink&)>& content) {
    if (path.empty()) fail_write(path, ENOENT);
    const std::string target = resolve_final_links(path);
    const std::optional<struct stat> old = check_writable_target(target, path);
    remove_stale_temporaries(target);
    const bool try_unnamed = !g_unnamed_refused.load(std::memory_order_relaxed);
    if (!save_through_temporary(try_unnamed, old, target, path, content))
        save_through_temporary(false, old, target, path, content);
    sync_directory(target);
}

}  // namespace

WriteError save_failure(const std::string& path, const std::string& reason) {
    return WriteError("Cannot save '" + path + "': " + reason);
}

SaveOutcome write_file_atomically(const std::string& path,
                                  const std::function<void(const ByteSink&)>& content) {
    try {
        replace_file(path, content);
    } catch (const AccessRefused&) {
        return SaveOutcome::PermissionDenied;
    }
    return SaveOutcome::Saved;
}

SaveOutcome write_bytes_atomically(const std::string& path, std::string_view bytes) {
    return write_file_atomically(path, [bytes](const ByteSink& sink) { sink(bytes); });
}

void set_save_stage_hook(SaveStageHook hook) {
    const std::lock_guard lock(g_hook_mutex);
    g_stage_hook = std::move(hook);
}

void set_unnamed_temporaries_refused(bool refused) {
    g_unnamed_refused.store(refused, std::memory_order_relaxed);
}

}  // namespace tessary
