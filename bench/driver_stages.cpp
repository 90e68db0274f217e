// The timed stages of the driver's tools (see driver_stages.h).
#include "bench/driver_stages.h"

#include <algorithm>
#include <string>

#include "engine/support/memory_budget.h"

namespace tessary::bench {

// Times edits of the stored list together with the refresh that follows. time_edit makes the edit,
// tells the cache and only then refreshes; time_edit_and_undo adds the undo as a second stage and
// redoes the step untimed, so the list ends up edited.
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
                        const std::function<void()>& refresh, const StageReport& report,
                        const std::function<std::uint64_t()>& need) {
    const std::uint64_t before = need ? need() : 0;
    const EditStep step = time_edit(name, edit, cache, refresh, report);
    // Needs of 80 before and 50 after ask for 80; without `need` the amount is 0.
    const std::uint64_t undo_need = need ? std::max(before, need()) : 0;
    require_memory(undo_need);
    timed(std::string(name) + "-undo", report, [&] {
        undo_step(stored, step);
        cache.stored_edited(step, true);
        refresh();
        // timed keeps the result in a variable, so the step cannot return void.
        return 0;
    });
    require_memory(undo_need);
    redo_step(stored, step);
    cache.stored_edited(step, false);
    refresh();
}

}  // namespace tessary::bench
