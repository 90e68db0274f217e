// The timed stages of the driver's tools (see driver_stages.h).
#include "bench/driver_stages.h"

#include <string>

namespace tessary::bench {

EditStep time_edit(std::string_view name, const std::function<EditStep()>& edit,
                   WordTableCache& cache, const std::function<void()>& refresh,
                   const StageReport& report) {
    return timed(name, report, [&] {
        EditStep done = edit();
        cache.stored_edited(done, false);
        refresh();
        return done;
    });
}

void time_edit_and_undo(std::string_view name, const std::function<EditStep()>& edit,
                        WordList& stored, WordTableCache& cache,
                        const std::function<void()>& refresh, const StageReport& report) {
    const EditStep step = time_edit(name, edit, cache, refresh, report);
    timed(std::string(name) + "-undo", report, [&] {
        undo_step(stored, step);
        cache.stored_edited(step, true);
        refresh();
        return 0;
    });
    redo_step(stored, step);
    cache.stored_edited(step, false);
    refresh();
}

}  // namespace tessary::bench
