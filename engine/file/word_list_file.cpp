// Reading a word list file with its clean-up, and writing a word list back through the atomic
// writer.
#include "engine/file/word_list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/file/csv_format.h"
#include "engine/file/file_descriptor.h"
#include "engine/file/text_codec.h"
#include "engine/support/huge_pages.h"
#include "engine/support/memory_budget.h"
#include "engine/support/parallel_tasks.h"

namespace tessary {
namespace {

// ---- Reading ----

[[noreturn]] void fail_read(ReadFailure failure, const std::string& path,
                            const std::string& reason) {
    throw ReadError(failure, "Cannot read '" + path + "': " + reason);
}

// A read's progress counts each byte once as read, once as decoded and twice as parsed and
// cleaned, roughly as those stages take their time.
constexpr std::size_t read_work_per_byte = 4;

// Below this a part costs more to hand out than clearing that much of the file's buffer on
// another core saves.
constexpr std::size_t kPopulatePartBytes = std::size_t{8} << 20;

// A read stops at the next look at the flag once the caller has set it.
void stop_if_cancelled(const WorkHooks& hooks, const std::string& path) {
    if (hooks.cancel && hooks.cancel->load(std::memory_order_relaxed))
        throw ReadCancelled("Reading '" + path + "' was cancelled");
}

void report(std::atomic<std::size_t>* counter, std::size_t value) {
    if (counter) counter->store(value, std::memory_order_relaxed);
}

// Reads the first `size` bytes of the file into `into`, on `parts` threads a step of 4 MiB
// each at a time, so that the system's copies out of its file cache run on several cores.
// Between steps it reports progress and stops if cancelled. Returns the bytes read before the
// file ended (`size` unless it shrank).
// Each step is one block of the content hash, hashed by the thread that read it while its
// bytes are still in the cache, into `block_hashes`.
std::size_t read_in_parts(const FileDescriptor& fd, const std::string& path, char* into,
                          std::size_t size, std::size_t parts, const WorkHooks& hooks,
                          std::vector<std::uint64_t>& block_hashes) {
    constexpr std::size_t step = kContentHashBlock;
    block_hashes.assign((size + step - 1) / step, 0);
    std::vector<std::size_t> got(parts);
    std::vector<int> errors(parts);
    for (std::size_t base = 0; base < size; base += step * parts) {
        stop_if_cancelled(hooks, path);
        const auto piece_end = [&](std::size_t p) { return std::min(size, base + (p + 1) * step); };
        const auto piece_start = [&](std::size_t p) { return std::min(size, base + p * step); };
        run_tasks(parts, [&](std::size_t p) {
            got[p] = 0;
            errors[p] = 0;
            const std::size_t from = piece_start(p);
            while (from + got[p] < piece_end(p)) {
                const std::size_t at = from + got[p];
                const ssize_t n =
                    ::pread(fd.get(), into + at, piece_end(p) - at, static_cast<off_t>(at));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) errors[p] = errno;
                if (n <= 0) return;
                got[p] += static_cast<std::size_t>(n);
            }
            if (got[p] > 0) block_hashes[from / step] = block_hash(into + from, got[p]);
        });
        for (std::size_t p = 0; p < parts; ++p) {
            if (errors[p] != 0) fail_read(ReadFailure::Other, path, system_message(errors[p]));
        }
        for (std::size_t p = 0; p < parts; ++p) {
            if (piece_start(p) + got[p] < piece_end(p)) return piece_start(p) + got[p];
        }
        report(hooks.done, piece_end(parts - 1));
    }
    return size;
}

void require_read_memory(const std::string& path, std::uint64_t needed) {
    try {
        require_memory(needed);
    } catch (const NotEnoughMemory& e) {
        fail_read(ReadFailure::Other, path, e.what());
    }
}

// A file still being written when it was opened: before the buffer grows past the size the
// estimate was made for, the estimate is made again for a quarter more, and the buffer reserved
// for that, so that a file that keeps growing fails the read before memory runs out. What the
// buffer holds is in use already: only the rest of the estimate must still fit.
std::size_t grow_estimate(std::string& bytes, const std::string& path, std::size_t needed) {
    const std::size_t held = bytes.capacity();
    const std::size_t estimated = std::max(needed, held + held / 4 + (std::size_t{1} << 20));
    require_read_memory(path, open_memory_estimate(estimated) - held);
    reserve_huge(bytes, estimated);
    return estimated;
}

// Reads the whole regular file behind `fd`, a few megabytes at a time so that progress shows
// and a cancel is seen. A FIFO or a device is refused rather than read, so the open never
// waits for a writer that may never come.
// Fills `stamp` with the file's size and modification time at the start and the content hash
// of the bytes read.
std::string read_whole_file(const FileDescriptor& fd, const std::string& path,
                            const WorkHooks& hooks, FileVersion& stamp) {
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) fail_read(ReadFailure::Other, path, system_message(errno));
    stamp.modified_ns = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    if (S_ISDIR(info.st_mode)) fail_read(ReadFailure::Other, path, system_message(EISDIR));
    if (!S_ISREG(info.st_mode)) fail_read(ReadFailure::Other, path, "not a regular file");
    // Refused before any of it is read: a list that cannot fit would otherwise end the
    // process through the system's out-of-memory killer, with no message and nothing kept.
    require_read_memory(path, open_memory_estimate(static_cast<std::uint64_t>(info.st_size)));

    std::string bytes;
    reserve_huge(bytes, static_cast<std::size_t>(info.st_size));
    // The buffer's fresh pages are cleared by the system on every core first: faulted in one
    // at a time by the copy below, they would cost more than the copy itself.
    const auto size = static_cast<std::size_t>(info.st_size);
    const std::size_t parts = parts_for(size, kPopulatePartBytes);  // also the read's
    if (parts > 1) populate_pages(bytes.data(), size, static_cast<unsigned>(parts));
    bytes.resize(static_cast<std::size_t>(info.st_size));
    report(hooks.total, read_work_per_byte * bytes.size());
    report(hooks.done, 0);
    std::vector<std::uint64_t> block_hashes;
    std::size_t filled = read_in_parts(fd, path, bytes.data(), size, parts, hooks, block_hashes);
    if (filled < size) {
        bytes.resize(filled);  // the file shrank since fstat
        stamp.size = filled;
        stamp.content_hash = content_hash(bytes);
        return bytes;
    }
    std::array<char, 65536> overflow{};  // the file may have grown since fstat
    std::size_t estimated = size;        // the size that the memory estimate was made for
    for (;;) {
        stop_if_cancelled(hooks, path);
        const ssize_t got =
            ::pread(fd.get(), overflow.data(), overflow.size(), static_cast<off_t>(filled));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_read(ReadFailure::Other, path, system_message(errno));
        }
        if (got == 0) break;
        if (filled + static_cast<std::size_t>(got) > estimated)
            estimated = grow_estimate(bytes, path, filled + static_cast<std::size_t>(got));
        bytes.append(overflow.data(), static_cast<std::size_t>(got));
        filled += static_cast<std::size_t>(got);
        report(hooks.done, filled);
    }
    bytes.resize(filled);
    stamp.size = filled;
    // A file that grew since fstat is hashed again whole: its last block changed.
    stamp.content_hash =
        filled == size ? combine_block_hashes(block_hashes, size) : content_hash(bytes);
    return bytes;
}

FieldArena decode_and_parse(std::string bytes, const std::string& path, std::string_view codeset,
                            const WorkHooks& hooks) {
    const std::size_t size = bytes.size();
    std::string text;
    try {
        text = decode_to_utf8(std::move(bytes), codeset);
    } catch (const EncodingError& e) {
        fail_read(ReadFailure::Undecodable, path, e.what());
    } catch (const UnsupportedCodesetError& e) {
        fail_read(ReadFailure::Other, path, e.what());
    }
    report(hooks.done, 2 * size);  // read and decoded: half of the work
    stop_if_cancelled(hooks, path);
    try {
        return parse_field_arena(std::move(text), EmptyFields::Drop);
    } catch (const FormatError& e) {
        fail_read(ReadFailure::Other, path, e.what());
    }
}

// The offset of the first TAB or LF in `bytes`, or `size`; the parts of a large buffer are
// searched at once.
std::size_t first_tab_or_line_feed(const char* bytes, std::size_t size) {
    const std::size_t parts = parts_for(size, kPopulatePartBytes);
    const std::vector<std::size_t> bounds = block_bounds(size, parts, 1);
    std::vector<std::size_t> first(parts, size);
    run_tasks(parts, [&](std::size_t p) {
        const char* const from = bytes + bounds[p];
        const std::size_t n = bounds[p + 1] - bounds[p];
        for (const char c : {'\t', '\n'}) {
            if (const void* found = std::memchr(from, c, n))
                first[p] = std::min(
                    first[p], static_cast<std::size_t>(static_cast<const char*>(found) - bytes));
        }
    });
    return *std::min_element(first.begin(), first.end());
}

// Deletes every TAB and LF from the fields in place and returns how many it deleted.
std::size_t remove_tabs_and_line_feeds(FieldArena& arena) {
    char* bytes = arena.bytes.data();
    const std::size_t size = arena.bytes.size();
    const std::size_t first = first_tab_or_line_feed(bytes, size);
    if (first == size) return 0;  // the usual case: nothing to move
    const std::size_t field = arena.ends.first_ending_after(first);
    std::size_t r = first;
    std::size_t w = first;
    arena.ends.lower_from(field, [&](std::size_t end) {
        for (; r < end; ++r) {
            const char c = bytes[r];
            if (c != '\t' && c != '\n') bytes[w++] = c;
        }
        return w;
    });
    arena.bytes.resize(w);
    return r - w;
}

ReadOutcome finish_cleanup(FieldArena arena) {
    ReadOutcome outcome;
    outcome.blanks_removed = arena.empty_fields_dropped;
    outcome.tabs_lines_removed = remove_tabs_and_line_feeds(arena);
    // The arena is the file's own buffer, shortened by the separators and quotes parsed out:
    // its unused end goes back to the system rather than stay with the list.
    std::string& bytes = arena.bytes;
    release_pages(bytes.data() + bytes.size() + 1, bytes.capacity() - bytes.size());
    outcome.words = WordList(std::move(arena.bytes), std::move(arena.ends));
    return outcome;
}

// ---- Writing ----

// Formats (`append` adds one word's text to a chunk) and encodes the records a chunk at a
// time, so a large list is never held twice.
template <typename Append>
void write_records(const ByteSink& sink, const WordList& words, std::string_view codeset,
                   const std::string& path, const WorkHooks& hooks, Append&& append) {
    constexpr std::size_t chunk_size = 1 << 20;
    std::string chunk;
    chunk.reserve(chunk_size + 64);
    auto flush = [&] {
        std::string encoded;
        try {
            encoded = encode_from_utf8(std::move(chunk), codeset);
        } catch (const std::runtime_error& e) {  // EncodingError, UnsupportedCodesetError
            throw save_failure(path, e.what());
        }
        sink(encoded);
        chunk = std::move(encoded);  // keeps the buffer for the next chunk
        chunk.clear();
    };
    report(hooks.total, words.size());
    report(hooks.done, 0);
    std::size_t written = 0;
    for (std::string_view word : words) {
        append(chunk, word);
        ++written;
        if (chunk.size() >= chunk_size) {
            flush();
            report(hooks.done, written);
        }
    }
    if (!chunk.empty()) flush();
    report(hooks.done, written);
}

}  // namespace

std::string cleanup_message(std::size_t blanks_removed, std::size_t tabs_lines_removed) {
    return std::to_string(blanks_removed) + " blank entries removed.\n" +
           std::to_string(tabs_lines_removed) + " tabs and line feeds removed.\n" +
           "Would you like to save these changes?";
}

ReadOutcome clean_fields(const WordList& raw_fields) {
    FieldArena arena;
    arena.bytes.reserve(raw_fields.byte_size());
    arena.ends.reserve(raw_fields.size());
    for (std::string_view field : raw_fields) {
        if (field.empty()) {
            ++arena.empty_fields_dropped;
            continue;
        }
        arena.bytes.append(field);
        arena.ends.push_back(arena.bytes.size());
    }
    return finish_cleanup(std::move(arena));
}

ReadOutcome read_safe_words_tessary(const std::string& path, const YesNoQuestion& ask_cleanup) {
    return read_safe_words_tessary(path, ask_cleanup, platform_codeset());
}

ReadOutcome read_safe_words_tessary(const std::string& path, const YesNoQuestion& ask_cleanup,
                                    const WorkHooks& hooks) {
    return read_safe_words_tessary(path, ask_cleanup, platform_codeset(), hooks);
}

ReadOutcome read_safe_words_tessary(const std::string& path, const YesNoQuestion& ask_cleanup,
                                    std::string_view codeset, const WorkHooks& hooks) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        fail_read(error == ENOENT ? ReadFailure::NotFound : ReadFailure::Other, path,
                  system_message(error));
    }
    ReadOutcome outcome;
    try {
        FileVersion stamp;
        std::string bytes = read_whole_file(fd, path, hooks, stamp);
        const std::size_t size = bytes.size();
        outcome = finish_cleanup(decode_and_parse(std::move(bytes), path, codeset, hooks));
        outcome.version = stamp;
        report(hooks.done, read_work_per_byte * size);
    } catch (const std::bad_alloc&) {
        fail_read(ReadFailure::Other, path, "not enough memory");
    }
    stop_if_cancelled(hooks, path);
    // The question comes while the file is still open; fd closes on return.
    if (outcome.blanks_removed > 0 || outcome.tabs_lines_removed > 0) {
        const bool yes = ask_cleanup && ask_cleanup(cleanup_message(outcome.blanks_removed,
                                                                    outcome.tabs_lines_removed));
        outcome.answer = yes ? CleanupAnswer::Yes : CleanupAnswer::No;
        // A cancel that came while the question was up still ends the read: it is not over
        // until the file is closed.
        stop_if_cancelled(hooks, path);
    }
    return outcome;
}

SaveOutcome write_tessary(const std::string& path, const WordList& words) {
    return write_tessary(path, words, platform_codeset());
}

SaveOutcome write_tessary(const std::string& path, const WordList& words, const WorkHooks& hooks) {
    return write_tessary(path, words, platform_codeset(), hooks);
}

SaveOutcome write_tessary(const std::string& path, const WordList& words, std::string_view codeset,
                          const WorkHooks& hooks) {
    return write_file_atomically(path, [&](const ByteSink& sink) {
        write_records(
            sink, words, codeset, path, hooks,
            [](std::string& chunk, std::string_view word) { append_record(chunk, word); });
    });
}

SaveOutcome write_lines(const std::string& path, const WordList& lines, std::string_view line_end,
                        const WorkHooks& hooks) {
    return write_file_atomically(path, [&](const ByteSink& sink) {
        write_records(sink, lines, platform_codeset(), path, hooks,
                      [line_end](std::string& chunk, std::string_view line) {
                          chunk.append(line);
                          chunk.append(line_end);
                      });
    });
}

}  // namespace tessary
