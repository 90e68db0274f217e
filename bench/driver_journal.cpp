// The journal benchmarks of the driver: each edit as the window runs it, timed with and
// without its journal entry, and a journal of N edits replayed onto the list read again.
#include "bench/driver_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/inspect/list_comparison.h"
#include "engine/journal/recovery_journal.h"

namespace tessary::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set. The result keeps its fraction: 1,500
// microseconds give 1.5.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The step's return value is dropped, so callers hand results out through captured variables. A
// step that throws gives no time at all, and the exception goes on to the caller.
template <typename Step>
double timed_ms(Step&& step) {
    const Clock::time_point start = Clock::now();
    step();
    return ms_since(start);
}

// Takes a copy, so sorting leaves the caller's order alone. With an even count it gives the upper
// of the two middle values: 4, 1, 3, 2 sort to 1, 2, 3, 4 and index 2 gives 3. No values give 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A 64-byte append flushed with fdatasync, as a journal entry is, 101 times.
double fdatasync_ms(const std::filesystem::path& folder) {
    // An existing folder is no error. As the first stage of run_journal_bench, this also makes the
    // folder that the journals use afterwards.
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "fdatasync-probe").string();
    // The file starts empty and each write moves on from the last, so every flush covers a file
    // that has just grown, up to 101 * 64 = 6,464 bytes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    const std::string entry(64, 'j');
    std::vector<double> times;
    for (int i = 0; i < 101; ++i) {
        times.push_back(timed_ms([&] {
            if (::write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size()) ||
                ::fdatasync(fd) != 0)
                throw std::runtime_error("cannot write " + path);
        }));
    }
    ::close(fd);
    std::filesystem::remove(path);
    // The middle one of 101 times, so a few slow flushes do not move the result.
    return median(times);
}

// Distinct words of the stored list that occur between 2 and 9 times, in first-occurrence
// order: the one-word edits' words.
std::vector<std::string> rare_words(const CountedWords& counted, std::size_t wanted) {
    std::vector<std::string> words;
    // counts[i] belongs to words[i]. The result can be shorter than `wanted`, or empty, and
    // callers have to cope with that. The words are copied into strings of their own, so they do
    // not depend on the counted table afterwards.
    for (std::size_t i = 0; i < counted.words.size() && words.size() < wanted; ++i)
        if (counted.counts[i] >= 2 && counted.counts[i] <= 9) words.emplace_back(counted.words[i]);
    return words;
}

// The state that the timed edits share. Commands edit `stored` while the refresh counts `list`, so
// both must name the same list or the table would not show the edits. run_journal_bench fills the
// members by position, so their order must match its initialiser.
struct Session {
    const OpenedList& opened;
    WordList& stored;
    const std::shared_ptr<WordList>& list;
    WordTableCache& cache;
    EditHistory history;
    RecoveryJournal journal;

    // The window's edit: the cache follows, the journal records, the table is refreshed.
    // Gives the journal's share in milliseconds.
    double edit(EditStep step) {
        // The cache is told of the step while it is still whole; further down it is moved into the
        // history.
        cache.stored_edited(step, false);
        const double journal_ms = timed_ms([&] {
            // Fetching the counted words is part of the journal's share. The pointer is held here
            // so that the words outlive the record_edit call that gets their address; without a
            // count the journal gets null.
            const std::shared_ptr<const CountedWords> counted = cache.stored_counted();
            journal.record_edit(step, history, counted ? &counted->words : nullptr);
        });
        // Comes after the journal entry, because record_edit is given the step and the history as
        // it stood before it, and the move leaves the step unusable. A step that changes nothing
        // is not put in the history.
        if (step.changes_list()) history.record(std::move(step));
        // Outside the journal's share but inside the whole time that the callers measure.
        cache.refresh(list, opened.alter, opened.view, opened.sort);
        return journal_ms;
    }
    // The same edit timed whole, and its journal's share.
    void timed_edit(std::string_view name, const JournalReport& report,
                    const std::function<EditStep()>& command) {
        double journal_ms = 0;
        // The command runs inside the timer, so building the step counts as part of the edit. The
        // journal's share lies within the whole time and is not to be added to it.
        const double whole_ms = timed_ms([&] { journal_ms = edit(command()); });
        report(name, whole_ms);
        report("journal-" + std::string(name), journal_ms);
    }
};

// Each edit removes a different word, so none repeats the work of an earlier one. The two medians
// are taken separately and may come from different edits. With no rare words both are 0.
void time_one_word_edits(Session& s, const std::vector<std::string>& rare,
                         const JournalReport& report) {
    std::vector<double> whole;
    std::vector<double> journal;
    for (std::size_t i = 0; i < 21 && i < rare.size(); ++i) {
        double journal_ms = 0;
        whole.push_back(
            timed_ms([&] { journal_ms = s.edit(remove_entries(s.stored, {rare[i]})); }));
        journal.push_back(journal_ms);
    }
    report("one-word", median(whole));
    report("journal-one-word", median(journal));
}

// The reference is read and compared before the timer starts, so the stage holds only the action,
// its journal entry and the refresh. The comparison uses the cache as the earlier edits left it,
// which must have a count.
void time_keep_found(Session& s, const std::string& reference, const JournalReport& report) {
    const CountedWords there = read_reference(reference);
    const std::shared_ptr<const CountedWords> here = s.cache.stored_counted();
    const ListComparison comparison = compare_lists(*here, there, false);
    s.timed_edit("keep-found", report, [&] {
        return apply_compare_action(s.stored, comparison, CompareAction::KeepFound);
    });
}

// A journal of one-word edits in turn, a remove, a replace and an insert, made on a copy of
// the list as read and left as a killed process leaves it.
void leave_replay_journal(const JournalBenchOptions& options, const OpenedList& opened,
                          const WordList& stored, const CountedWords& counted) {
    const std::vector<std::string> rare = rare_words(counted, options.replay_edits);
    if (rare.empty()) throw std::runtime_error("no word occurs 2 to 9 times");
    // The edits go to a copy, so the caller's list stays as it was read, which is the state the
    // replay starts from.
    WordList copy = stored;
    EditHistory history;
    // Leaves scope without discard(), unlike the other journals here: time_replay has to find this
    // one in the folder.
    RecoveryJournal journal(options.folder);
    journal.follow(opened.path, opened.version);
    for (std::size_t i = 0; i < options.replay_edits; ++i) {
        // The words are used again when they run out. With 4 rare words, edit 4 is a replace (4 %
        // 3 = 1) of word 0, which edit 0 was already told to remove, so a step may change nothing;
        // the test before history.record allows for that.
        const std::string& word = rare[i % rare.size()];
        // The edit's number keeps the words made here different from one another.
        const std::string made = "zz-replay-" + std::to_string(i);
        EditStep step = i % 3 == 0   ? remove_entries(copy, {word})
                        : i % 3 == 1 ? replace_entries(copy, {word}, made)
                                     : append_entry(copy, made);
        journal.record_edit(step, history);
        if (step.changes_list()) history.record(std::move(step));
    }
}

// Needs the journal that leave_replay_journal left in the same folder, for the same path. It
// leaves the cache on the replayed list, so the caller has to refresh it back.
void time_replay(const JournalBenchOptions& options, const OpenedList& opened,
                 WordTableCache& cache, const JournalReport& report) {
    ReadOutcome read;
    auto reopened = std::make_shared<WordList>();
    report("replay-open", timed_ms([&] {
               read = read_safe_words_tessary(opened.path, {});
               *reopened = std::move(read.words);
               cache.refresh(reopened, opened.alter, opened.view, opened.sort);
           }));
    RecoveryJournal journal(options.folder);
    // Follows the version just read, which describes the content now in `reopened`.
    journal.follow(opened.path, read.version);
    EditHistory history;
    std::size_t replayed = 0;
    report("replay", timed_ms([&] {
               std::optional<FoundJournal> found = journal.find_left_journal();
               // Without this the stage would report the time of a replay that did nothing.
               if (!found) throw std::runtime_error("the journal to replay was not found");
               // Counted before the journal is moved into recover().
               replayed = found->journal.entries.size();
               journal.recover(std::move(*found), *reopened, history);
           }));
    // The move is made outside the timer. `reopened` is emptied by it and must not be used from
    // here on.
    auto replayed_list = std::make_shared<WordList>(std::move(*reopened));
    report("replay-refresh",
           timed_ms([&] { cache.refresh(replayed_list, opened.alter, opened.view, opened.sort); }));
    std::fprintf(stderr, "#journal replayed %zu entries\n", replayed);
    // Clears the replayed journal away before run_journal_bench opens the next one in the same
    // folder.
    journal.discard();
}

}  // namespace

const char* const journal_usage_text =
    "--journal-bench FOLDER times, after the open, the recovery journal's share of the window's\n"
    "edits, with its journals in FOLDER (see driver_journal.h for the stages). With\n"
    "--journal-reference FILE it times Keep Only Words Found against FILE too; --journal-replay\n"
    "N sets how many one-word edits the replayed journal holds (1000).\n";

bool parse_journal_option(std::string_view arg, const std::function<std::string_view()>& value,
                          JournalBenchOptions& options) {
    if (arg == "--journal-bench") {
        options.folder = value();
    } else if (arg == "--journal-reference") {
        options.reference = value();
    } else if (arg == "--journal-replay") {
        // stoul needs a std::string, and throws std::invalid_argument when the text does not start
        // with a number.
        options.replay_edits = std::stoul(std::string(value()));
    } else {
        return false;
    }
    return true;
}

void run_journal_bench(const JournalBenchOptions& options, const OpenedList& opened,
                       WordList& stored, const std::shared_ptr<WordList>& list,
                       WordTableCache& cache, const JournalReport& report) {
    report("fdatasync", fdatasync_ms(options.folder));
    // Needs a cache that has been refreshed, as the count is dereferenced unchecked. The temporary
    // pointer lasts until the call returns, so the words stay valid inside it.
    leave_replay_journal(options, opened, stored, *cache.stored_counted());
    time_replay(options, opened, cache, report);
    cache.refresh(list, opened.alter, opened.view, opened.sort);  // back to the list as read

    Session s{opened, stored, list, cache, {}, RecoveryJournal(options.folder)};
    s.journal.follow(opened.path, opened.version);
    const CountedWords& counted = *cache.stored_counted();
    const std::vector<std::string> rare = rare_words(counted, 21);
    // The first 100,000 distinct words, or all of them in a shorter list. They are gathered before
    // the timed edits, so some may already be gone when remove-many runs.
    std::vector<std::string> many;
    for (std::size_t i = 0; i < counted.words.size() && many.size() < 100'000; ++i)
        many.emplace_back(counted.words[i]);
    // Runs ahead of remove-many, which could otherwise take the rare words first and leave these
    // edits nothing to remove.
    time_one_word_edits(s, rare, report);
    s.timed_edit("remove-many", report, [&] { return remove_entries(s.stored, many); });
    if (!options.reference.empty()) time_keep_found(s, options.reference, report);
    // The benchmark's own edits must not stay behind as a journal to recover.
    s.journal.discard();
}

}  // namespace tessary::bench
