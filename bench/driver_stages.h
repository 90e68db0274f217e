// The timed stages of the driver's tools: one stage timed and reported, and an edit of the
// stored list timed with its refresh and its undo.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/edits/edit_history.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"

namespace tessary::bench {

using StageReport = std::function<void(std::string_view name, double milliseconds)>;

// Runs `step`, reports its time as the stage `name` and gives its result.
template <typename Step>
auto timed(std::string_view name, const StageReport& report, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    auto result = step();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    report(name, elapsed.count());
    return result;
}

// The edit `edit` makes of the stored list with the refresh after it, timed as the stage
// `name`; gives its step.
EditStep time_edit(std::string_view name, const std::function<EditStep()>& edit,
                   WordTableCache& cache, const std::function<void()>& refresh,
                   const StageReport& report);

// The edit `edit` makes of `stored` with the refresh after it (the stage `name`), then its undo
// with the refresh ("NAME-undo"), both timed, and the edit again, untimed. When `need` is given
// (the edit's memory estimate for the list as it is), the undo and the redo are refused with
// NotEnoughMemory, as the edit is, when the larger of its answers before and after the edit
// does not fit: an edit that shortens the list is undone on the longer one.
void time_edit_and_undo(std::string_view name, const std::function<EditStep()>& edit,
                        WordList& stored, WordTableCache& cache,
                        const std::function<void()>& refresh, const StageReport& report,
                        const std::function<std::uint64_t()>& need = {});

}  // namespace tessary::bench
