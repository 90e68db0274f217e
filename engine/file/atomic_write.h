// Writing a user's file so that it holds either its old bytes or the new ones, never a mix,
// and so that a process killed in mid-save leaves nothing beside it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessary {

enum class SaveOutcome { Saved, PermissionDenied };

// A write that failed for a reason other than a refused permission; the old file is intact.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The error a content producer throws when it cannot go on: "Cannot save 'PATH': REASON".
WriteError save_failure(const std::string& path, const std::string& reason);

// Receives the new file's bytes in order; every call is written in full or throws.
using ByteSink = std::function<void(std::string_view bytes)>;

// Writes the bytes that `content` hands to its sink to `path`. They go to an unnamed file in
// the target's folder (O_TMPFILE), which is flushed to disk, given a temporary name and renamed
// over the target; where the file system has no unnamed files, to a named temporary file.
// Each save first removes the named temporaries that an earlier save into the same folder left
// when its process was killed (their names carry the writer's process id; a live process's are
// kept). The old file's permission bits are kept; a symbolic link is written through and stays
// a link. PermissionDenied: the file is read-only or not writable for the user, or the system
// refused access to it or to its folder. Throws WriteError for every other failure, and passes
// on what `content` throws; in every case the old file is untouched and nothing is left.
SaveOutcome write_file_atomically(const std::string& path,
                                  const std::function<void(const ByteSink&)>& content);

// The same for bytes already in memory (an image).
SaveOutcome write_bytes_atomically(const std::string& path, std::string_view bytes);

// For tests: the points of a save at which a test may stop or kill its process.
enum class SaveStage {
    Written,  // every byte written to the temporary file, which is not yet synced
    Synced,   // the temporary file is on disk, still unnamed where the system allows it
    Named,    // the temporary file has its temporary name; the target is still the old file
};
using SaveStageHook = std::function<void(SaveStage)>;
void set_save_stage_hook(SaveStageHook hook);  // an empty hook removes it

// For tests: true makes the writer behave as on a file system that refuses O_TMPFILE.
void set_unnamed_temporaries_refused(bool refused);

}  // namespace tessary
