// tessary_bench: headless driver that opens a word list and prints the word table as the
// window's display refresh computes it, with optional stage timings.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "bench/driver_compare.h"
#include "bench/driver_journal.h"
#include "bench/driver_replace.h"
#include "bench/driver_rules.h"
#include "bench/driver_similar.h"
#include "bench/driver_stats.h"
#include "bench/read_failure_name.h"
#include "engine/edits/edit_history.h"
#include "engine/file/word_list_file.h"
#include "engine/rules/word_table.h"
#include "engine/stored/word_list.h"
#include "engine/table/word_table_cache.h"

namespace {

using namespace tessary;

// Printed to standard error after the message of a usage error, and to standard output by --help,
// where the tools' own usage texts follow it.
constexpr const char* usage_text =
    "usage: tessary_bench FILE [--ignore-case] [--remove-non-alpha] [--remove-duplicates]\n"
    "                     [--search TEXT] [--match-case] [--match-word]\n"
    "                     [--filter all|alpha|non-alpha] [--sort Word|Length|Count]\n"
    "                     [--order asc|desc] [--rows N] [--write OUT] [--times]\n"
    "                     [--edit-steps N] [--stats] [--similar letters|slips\n"
    "                     [--similar-min-length N] [--similar-skip-case]]\n"
    "                     [--compare OTHER [--compare-match-case]\n"
    "                     [--compare-action remove-found|keep-found|add-missing]\n"
    "                     [--compare-summary]]\n"
    "                     [--replace PATTERN REPLACEMENT [--replace-match-case]\n"
    "                     [--replace-summary]] [--rule-... (below)] [--rules-summary]\n"
    "                     [--rules-apply] [--rules-result OUT [--dice S]]\n"
    "\n"
    "Reads FILE (the clean-up question answered No) and prints '#cleanup BLANKS TABS', one\n"
    "line 'word<TAB>length<TAB>count' per table row in table order (the first N with --rows),\n"
    "then '#unique N' and '#total N'. Without --sort no column is selected (first-occurrence\n"
    "order); --order defaults to asc. --write OUT saves the working list to OUT as \"Save\n"
    "Changes\" does. A failed read prints '#error not_found|undecodable|other' and exits 1.\n"
    "\n"
    "--times prints '#time NAME MILLISECONDS' lines to standard error. The refresh is then\n"
    "run in steps that each add one thing, so the last step gives the same table:\n"
    "  read           reading, parsing and cleaning the file\n"
    "  alter+count    first refresh without search, filter or sort: the alterations and\n"
    "                 counting the working list into distinct words\n"
    "  filter         the search and the category filter added\n"
    "  sort           the sort state added\n"
    "  open           the sum of the four above\n"
    "  idle-prepare   what the window builds once the table is shown, before any typing\n"
    "  keystroke      'a' appended to the search text, everything else cached\n"
    "  next-keystroke 'b' appended after that 'a'\n"
    "  heading-click  the search text restored (untimed), then a click on the \"Count\"\n"
    "                 heading (\"Length\" when Count is selected)\n"
    "  alter-switch   Ignore Case toggled after that click\n"
    "  print          writing the table of the open to standard output\n"
    "Then, each after the open and with its options (the table of the open shown again,\n"
    "untimed, after the interactions above), edits of the stored list and their refreshes:\n"
    "  insert         a new word appended\n"
    "  remove         every occurrence of one word that occurs a handful of times\n"
    "  replace        another such word replaced by a new one\n"
    "  undo           that replace taken back\n"
    "  redo           and applied again\n"
    "  remove-many    100,000 distinct words removed at once\n"
    "\n"
    "--edit-steps N runs N edit commands after the open and the table's output, each with its\n"
    "refresh and kept in an undo history as the window keeps them: in turn a remove and a\n"
    "replace of words that occur a handful of times, and an insert. With /usr/bin/time it\n"
    "shows what a long history adds to peak memory.\n"
    "\n"
    "--stats prints, in place of the table's rows and totals, one line '#stat NAME VALUE' per\n"
    "figure of the table (as the \"Statistics\" window shows them), then one line\n"
    "'#length L DISTINCT OCCURRENCES' per length that occurs, by increasing length. With\n"
    "--times it adds the stage 'stats': the figures computed from the table of the open.\n\n"
    "--similar letters|slips prints, in place of the table, the Similar Words findings of the\n"
    "table: \"Same Letters\" groups or \"One Slip Apart\" pairs, one line each, its words\n"
    "separated by TAB, the keep word first. With --times the stages are then:\n"
    "  read, alter+count, filter, sort, open   as above\n"
    "  similar-letters or similar-slips         the search for the findings\n"
    "  similar-merge  the first 1,000 findings merged at once, with the refresh after it\n";

// A type of its own lets main tell a bad command line, which prints the usage and exits 2, from
// other exceptions, which exit 1. Option parsers that throw std::invalid_argument have it turned
// into this one.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Filled once by parse_arguments and then read as const by run and its helpers, so no stage can
// change what a later one was asked to do.
struct DriverOptions {
    std::string path;
    AlterOptions alter;
    ViewOptions view;
    SortState sort;
    // Empty prints the whole table, while a given 0 prints no rows; the totals are printed either
    // way.
    std::optional<std::size_t> rows;
    // Empty means that nothing is saved.
    std::string write_path;
    bool times = false;
    bool stats = false;
    // Zero leaves the edit loop out.
    std::size_t edit_steps = 0;
    SimilarOptions similar;
    bool help = false;
    bench::CompareOptions compare;
    bench::RulesOptions rules;
    bench::ReplaceOptions replace;
    bench::JournalBenchOptions journal;
};

// The match is exact and case-sensitive, so "Alpha" is a usage error like an unknown name.
CategoryFilter parse_filter(std::string_view text) {
    if (text == "all") return CategoryFilter::All;
    if (text == "alpha") return CategoryFilter::Alpha;
    if (text == "non-alpha") return CategoryFilter::NonAlpha;
    throw UsageError("--filter takes all, alpha or non-alpha");
}

SortOrder parse_order(std::string_view text) {
    if (text == "asc") return SortOrder::Asc;
    if (text == "desc") return SortOrder::Desc;
    throw UsageError("--order takes asc or desc");
}

// The whole text must be one unsigned number. "12x" stops before the end, "-1" and "" do not
// parse, and a number too large for std::size_t comes back as a range error; each ends in a
// UsageError. --edit-steps is read through here too.
std::size_t parse_rows(std::string_view text) {
    std::size_t rows = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError("--rows takes a number");
    }
    return rows;
}

// The options of the comparison and of --similar, whose bad values are usage errors.
template <typename Value>
bool tool_option(std::string_view arg, Value& value, DriverOptions& options) {
    // The comparison's parser is asked first, and the other one only when it does not take the
    // argument. value is handed on as a callable, so the following argument is used up only if a
    // parser calls it.
    try {
        return bench::parse_compare_option(arg, value, options.compare) ||
               parse_similar_option(arg, value, options.similar);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
}

// The Rules options, whose bad values are usage errors.
template <typename Value>
bool rules_option(std::string_view arg, Value& value, bench::RulesOptions& options) {
    // Works as tool_option does, but needs just the Rules options rather than the whole
    // DriverOptions.
    try {
        return bench::parse_rules_option(arg, value, options);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
}

// One pass over the arguments, then the checks that need them all. A simple option given twice
// keeps its last value. --help does not stop the pass, so a bad argument beside it is still a
// usage error.
DriverOptions parse_arguments(int argc, char** argv) {
    DriverOptions o;
    // Kept apart from o.sort until the loop ends, so it is known whether --order was given at all
    // and its place relative to --sort does not matter.
    std::optional<SortOrder> order;
    bool have_path = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read it again as
        // an option. It takes whatever stands there: in "--search --times" the search text is
        // "--times" and no timing is switched on.
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw UsageError(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--ignore-case") {
            o.alter.ignore_case = true;
        } else if (arg == "--remove-non-alpha") {
            o.alter.remove_non_alpha = true;
        } else if (arg == "--remove-duplicates") {
            o.alter.remove_duplicates = true;
        } else if (arg == "--search") {
            o.view.search_text = value();
        } else if (arg == "--match-case") {
            o.view.match_case = true;
        } else if (arg == "--match-word") {
            o.view.match_word = true;
        } else if (arg == "--filter") {
            o.view.filter = parse_filter(value());
        } else if (arg == "--sort") {
            const auto column = column_from_name(value());
            // An unknown name gives no column. The None column is refused as well, since leaving
            // --sort out is how one asks for no selection.
            if (!column || *column == SortColumn::None)
                throw UsageError("--sort takes Word, Length or Count");
            o.sort.selected_col = *column;
        } else if (arg == "--order") {
            order = parse_order(value());
        } else if (arg == "--rows") {
            o.rows = parse_rows(value());
        } else if (arg == "--write") {
            o.write_path = value();
        } else if (arg == "--edit-steps") {
            o.edit_steps = parse_rows(value());
        } else if (arg == "--times") {
            o.times = true;
        } else if (tool_option(arg, value, o) || rules_option(arg, value, o.rules) ||
                   bench::parse_replace_option(arg, value, o.replace) ||
                   bench::parse_journal_option(arg, value, o.journal)) {
            // a tool's own option, taken by its parser
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg.starts_with("--") || have_path) {
            // Reached by an unknown "--" option and by a second FILE. A name with a single dash,
            // such as "-list", passes this test and is taken as FILE if none was given before.
            throw UsageError("unexpected argument " + std::string(arg));
        } else {
            o.path = arg;
            have_path = true;
        }
    }
    // --help alone is enough; each other command line needs a FILE, because run starts by reading
    // it.
    if (!have_path && !o.help) throw UsageError("no FILE given");
    // These run after the loop, when the whole command line is known, so the order in which a
    // tool's options were typed makes no difference to them.
    try {
        bench::check_compare_options(o.compare);
        check_similar_options(o.similar);
        bench::check_rules_options(o.rules);
        bench::check_replace_options(o.replace);
    } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
    }
    // The comparison has no timing switch set here by name; its undo is timed exactly when --times
    // is given.
    o.compare.time_undo = o.times;
    // With neither --sort nor --order the sort state keeps its default untouched. "--sort Count"
    // alone becomes ascending, and "--order desc" alone sets the order while no column is
    // selected.
    if (o.sort.selected_col != SortColumn::None || order)
        o.sort.sorting_order = order.value_or(SortOrder::Asc);
    return o;
}

// Standard output through one large buffer: a table of millions of rows must not cost more
// to print than to compute.
class OutputBuffer {
public:
    // The array is left uninitialised, which is fine as flush writes just the first used_ bytes,
    // each of them filled before.
    OutputBuffer() : buffer_(new char[kCapacity]) {}
    // Two copies would each flush the same pending bytes and print them twice.
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    // The rest of the output leaves here, so the object must go out of scope before standard
    // output itself is flushed or checked for errors.
    ~OutputBuffer() { flush(); }

    OutputBuffer& operator<<(std::string_view text) {
        // Compares with the room left. With 1,048,570 bytes used, 6 are free, so a text of 10
        // first flushes and then starts the buffer anew. A text longer than the whole buffer is
        // written directly, after that flush, so the bytes keep their order.
        if (text.size() > kCapacity - used_) {
            flush();
            if (text.size() > kCapacity) {
                std::fwrite(text.data(), 1, text.size(), stdout);
                return *this;
            }
        }
        std::memcpy(buffer_.get() + used_, text.data(), text.size());
        used_ += text.size();
        return *this;
    }
    OutputBuffer& operator<<(char c) {
        // Flushing before the store keeps used_ a valid index.
        if (used_ == kCapacity) flush();
        buffer_[used_++] = c;
        return *this;
    }
    OutputBuffer& operator<<(std::uint64_t number) {
        // The largest 64-bit value, 18,446,744,073,709,551,615, has 20 digits. Making room for 20
        // first means to_chars cannot run out of space, so its error needs no look.
        constexpr std::size_t kDigits = 20;
        if (kCapacity - used_ < kDigits) flush();
        char* const at = buffer_.get() + used_;
        used_ += static_cast<std::size_t>(std::to_chars(at, at + kDigits, number).ptr - at);
        return *this;
    }
    // The result of fwrite is not kept here: a failed write sets the error flag of stdout, which
    // run tests after printing. used_ returns to 0 in either case, so a second call writes
    // nothing.
    void flush() {
        if (used_ > 0) std::fwrite(buffer_.get(), 1, used_, stdout);
        used_ = 0;
    }

private:
    // 1 << 20 is 1,048,576 bytes; the number overload relies on its being at least kDigits.
    static constexpr std::size_t kCapacity = 1 << 20;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// Runs steps, reporting each one's time with --times; keeps the last time for sums.
class StageTimer {
public:
    explicit StageTimer(bool enabled) : enabled_(enabled) {}

    template <typename Step>
    auto run(std::string_view name, Step&& step) {
        // A steady clock is used, so a change of the system time during a step cannot distort the
        // result.
        const auto start = std::chrono::steady_clock::now();
        // The result is held in a variable, so step must return something: steps with nothing to
        // give back return 0. The clock stops before the result goes to the caller, which leaves
        // the release of a table it replaces out of the time.
        auto result = step();
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        // Stored even when reporting is off. A step that throws never gets here, so the time
        // before it stays.
        last_ms_ = elapsed.count();
        report(name, last_ms_);
        return result;
    }
    double last_ms() const { return last_ms_; }
    void report(std::string_view name, double milliseconds) const {
        if (enabled_) {
            // A string_view need not end in a null character, hence the explicit length for the
            // name.
            std::fprintf(stderr, "#time %.*s %.3f\n", static_cast<int>(name.size()), name.data(),
                         milliseconds);
        }
    }

private:
    bool enabled_;
    double last_ms_ = 0;
};

// Gives a heading other than the selected one, so the click changes the column instead of just
// turning the order: Count selected gives Length, and Word, Length or no selection gives Count.
SortColumn column_to_click(const SortState& sort) {
    return sort.selected_col == SortColumn::Count ? SortColumn::Length : SortColumn::Count;
}

// The display refresh in steps that each add one thing (see --times); each step is timed.
WordTable timed_refresh(WordTableCache& cache, const std::shared_ptr<const WordList>& stored,
                        const DriverOptions& o, StageTimer& timer) {
    // Relies on the read being the last stage run on this timer; a stage timed in between would be
    // summed in its place.
    double open_ms = timer.last_ms();  // the read
    // Refreshes through the one cache with the same list and alterations, and adds the time to the
    // sum. If the read took 40 ms and the three steps 30, 10 and 20, "open" reports 100.
    auto step = [&](std::string_view name, const ViewOptions& view, const SortState& sort) {
        WordTable table =
            timer.run(name, [&] { return cache.refresh(stored, o.alter, view, sort); });
        open_ms += timer.last_ms();
        return table;
    };
    // The first two tables are dropped at once; the calls are made for their times and for what
    // the cache keeps from them.
    step("alter+count", ViewOptions{}, SortState{});
    step("filter", o.view, SortState{});
    WordTable table = step("sort", o.view, o.sort);
    timer.report("open", open_ms);
    return table;
}

// Refreshes after the open that each change one thing, as a user would (see --times).
void time_interactions(WordTableCache& cache, const std::shared_ptr<const WordList>& stored,
                       const DriverOptions& o, StageTimer& timer) {
    // Comes before the first keystroke, which is thereby measured with the search already
    // prepared. The 0 is there because StageTimer::run needs a value.
    timer.run("idle-prepare", [&] {
        cache.prepare_search();
        return 0;
    });
    ViewOptions typed = o.view;
    // Typed after any text given by --search: "er" becomes "era" and then "erab", and an empty
    // search becomes "a" and then "ab".
    typed.search_text += 'a';
    timer.run("keystroke", [&] { return cache.refresh(stored, o.alter, typed, o.sort); });
    typed.search_text += 'b';
    timer.run("next-keystroke", [&] { return cache.refresh(stored, o.alter, typed, o.sort); });
    // Puts the search back outside the clock, so the next stage differs from the refresh before it
    // in the sort alone.
    cache.refresh(stored, o.alter, o.view, o.sort);
    // sort_step works out the state after the click from the state before it, so the order is not
    // decided here.
    const SortState clicked = sort_step(o.sort, column_to_click(o.sort)).state;
    timer.run("heading-click", [&] { return cache.refresh(stored, o.alter, o.view, clicked); });
    AlterOptions switched = o.alter;
    // Flips the given setting, so with --ignore-case this stage switches it off. The cache is left
    // on these switched options, and whoever uses it next must refresh with the wanted ones.
    switched.ignore_case = !switched.ignore_case;
    timer.run("alter-switch", [&] { return cache.refresh(stored, switched, o.view, clicked); });
}

// Distinct words of the table, in table order, that occur between 2 and 9 times.
std::vector<std::string> rare_words(const WordTable& table, std::size_t wanted) {
    std::vector<std::string> words;
    // Stops as soon as enough words are found. The result can be shorter than wanted, or empty,
    // and callers must check for that.
    for (std::size_t i = 0; i < table.row_count() && words.size() < wanted; ++i) {
        const WordRow row = table.row(i);
        // Copies the word into a std::string, so the list stays usable after the table has been
        // released or the stored list edited.
        if (row.count >= 2 && row.count <= 9) words.emplace_back(row.word);
    }
    return words;
}

// Edits after the open, each with its refresh, as the window runs them (see --times). Like the
// window, which shows one table at a time, the table of the open is let go once its words are
// picked, and each step's table replaces the one before once the step is timed.
void time_edits(WordTableCache& cache, WordList& stored,
                const std::shared_ptr<const WordList>& list, WordTable opened,
                const DriverOptions& o, StageTimer& timer) {
    // One word is for the remove and the other for the replace. They are different rows of the
    // table, so the first edit does not take away the second one's word.
    const std::vector<std::string> rare = rare_words(opened, 2);
    // Without two such words none of the edit stages runs, and no line is printed for them.
    if (rare.size() < 2) return;
    std::vector<std::string> many;
    // A table with fewer than 100,000 rows gives all its words. They are copied now, since the
    // table goes next.
    const std::size_t count = std::min<std::size_t>(100'000, opened.row_count());
    for (std::size_t i = 0; i < count; ++i) many.emplace_back(opened.word(i));
    opened = WordTable();
    WordTable shown = cache.refresh(list, o.alter, o.view, o.sort);  // back from the last switch
    EditHistory history;
    // Runs one command as a sequence whose order matters: edit the stored list, tell the cache
    // what changed, record the step, refresh. The cache must hear of the step before the refresh,
    // and before record, because the step is moved into the history.
    const auto edit = [&](std::string_view name, auto command) {
        shown = timer.run(name, [&] {
            EditStep step = command();
            cache.stored_edited(step, false);
            history.record(std::move(step));
            return cache.refresh(list, o.alter, o.view, o.sort);
        });
    };
    // The history changes the stored list and returns the step it took back or applied again, or
    // null when there is none. The flag passed to stored_edited tells the cache in which direction
    // that step was run.
    const auto back_and_forth = [&](std::string_view name, bool undo) {
        shown = timer.run(name, [&] {
            const EditStep* step = undo ? history.undo(stored) : history.redo(stored);
            if (step != nullptr) cache.stored_edited(*step, undo);
            return cache.refresh(list, o.alter, o.view, o.sort);
        });
    };
    edit("insert", [&] { return append_entry(stored, "zz-inserted-by-the-driver"); });
    edit("remove", [&] { return remove_entries(stored, {rare[0]}); });
    edit("replace",
         [&] { return replace_entries(stored, {rare[1]}, "zz-replaced-by-the-driver"); });
    // Must directly follow the replace, so that it is the newest step in the history and the one
    // undone and redone.
    back_and_forth("undo", true);
    back_and_forth("redo", false);
    // Runs last because it takes away up to 100,000 words. They were picked before the other
    // edits, so they can include words that those have already removed or replaced.
    edit("remove-many", [&] { return remove_entries(stored, many); });
}

// Edit commands in a row with their undo history, as the window runs them (see --edit-steps).
// The window shows one table at a time: the table of the open is let go once its words are
// picked, and each step's table replaces the one before.
void run_edit_steps(WordTableCache& cache, WordList& stored,
                    const std::shared_ptr<const WordList>& list, WordTable opened,
                    const DriverOptions& o) {
    EditHistory history;
    // Asks for as many words as there are steps, though fewer may come back; the loop then goes
    // round them again.
    const std::vector<std::string> rare = rare_words(opened, o.edit_steps);
    opened = WordTable();
    // Also keeps the remainder below from dividing by zero.
    if (rare.empty()) return;
    for (std::size_t step = 0; step < o.edit_steps; ++step) {
        // With 4 words, step 6 uses the one at index 2.
        const std::string& word = rare[step % rare.size()];
        EditStep done;
        // Steps 0, 3 and 6 remove, 1, 4 and 7 replace, and 2, 5 and 8 insert. The step number in
        // the new text, as in "zz-step-5", gives each added word a different name within the run.
        switch (step % 3) {
            case 0:
                done = remove_entries(stored, {word});
                break;
            case 1:
                done = replace_entries(stored, {word}, "zz-step-" + std::to_string(step));
                break;
            default:
                done = append_entry(stored, "zz-step-" + std::to_string(step));
                break;
        }
        // Has to come before the next line, which moves the step away.
        cache.stored_edited(done, false);
        history.record(std::move(done));
        opened = cache.refresh(list, o.alter, o.view, o.sort);
    }
}

void print_table(const ReadOutcome& read, const WordTable& table, std::optional<std::size_t> rows) {
    OutputBuffer out;
    // The braces turn the counts into the type of the number overload and would refuse a narrowing
    // conversion at compile time.
    out << "#cleanup " << std::uint64_t{read.blanks_removed} << " "
        << std::uint64_t{read.tabs_lines_removed} << "\n";
    // A --rows larger than the table is cut to its size, so the loop stays within the rows.
    const std::size_t shown = rows ? std::min(*rows, table.row_count()) : table.row_count();
    // Rows in display order jump around memory: the bounds, length and count of a row are
    // fetched kAhead rows early, and its bytes half as early, once its bounds have arrived.
    constexpr std::size_t kAhead = 32;
    // Row 48 shows the rhythm: its bounds are requested at i = 16, its bytes at i = 32, and it is
    // printed at i = 48. Both tests keep the look-ahead below shown, so near the end nothing
    // beyond the last printed row is touched.
    for (std::size_t i = 0; i < shown; ++i) {
        if (i + kAhead < shown) table.prefetch_row(i + kAhead);
        if (i + kAhead / 2 < shown) __builtin_prefetch(table.word(i + kAhead / 2).data());
        const WordRow row = table.row(i);
        out << row.word << '\t' << row.length << '\t' << row.count << '\n';
    }
    // The totals are those of the whole table, even when --rows cut the listing short.
    out << "#unique " << table.totals().unique_words << "\n";
    out << "#total " << table.totals().total_words << "\n";
}

// Writes the working list as "Save Changes" does; false (with a message) when it failed.
bool save_working_list(const std::string& path, const WordList& working) {
    // A refusal for lack of permission comes back as a value and other write errors as an
    // exception. Both become a message and false, on which run exits with 1.
    try {
        if (write_tessary(path, working) == SaveOutcome::PermissionDenied) {
            std::fprintf(stderr, "tessary_bench: %s: permission denied\n", path.c_str());
            return false;
        }
        return true;
    } catch (const WriteError& e) {
        std::fprintf(stderr, "tessary_bench: %s\n", e.what());
        return false;
    }
}

bool print_similar(const DriverOptions& o, WordTableCache& cache,
                   const std::shared_ptr<WordList>& stored, const WordTable& table,
                   const ReferenceWords* reference, const StageTimer& timer) {
    SimilarRun similar;
    // The kind must be set, which run checks before it calls this.
    similar.kind = *o.similar.kind;
    similar.min_length = o.similar.min_length;
    similar.skip_case_pairs = o.similar.skip_case_pairs;
    // Null unless a comparison ran and filled it; the caller owns the words and keeps them alive
    // during the call.
    similar.reference = reference;
    similar.alter = o.alter;
    similar.view = o.view;
    similar.sort = o.sort;
    // Without --times the callback stays empty.
    if (o.times) similar.report = [&](std::string_view name, double ms) { timer.report(name, ms); };
    return run_similar(similar, cache, stored, table);
}

// The stages share one stored list and one cache, and their order matters: read, table, the tools
// that edit the list, output, saving, and then the timed edits. A stage that fails returns 1 at
// once and skips the rest.
int run(const DriverOptions& o) {
    StageTimer timer(o.times);
    ReadOutcome read;
    try {
        read = timer.run("read", [&] {
            return read_safe_words_tessary(o.path, [](const std::string&) { return false; });
        });
    } catch (const ReadError& e) {
        // The two other kinds say enough by their name in the '#error' line, which goes to
        // standard output for each failure; Other adds its message on standard error.
        if (e.failure() == ReadFailure::Other)
            std::fprintf(stderr, "tessary_bench: %s\n", e.what());
        std::printf("#error %s\n", bench::read_failure_name(e.failure()));
        return 1;
    }

    // One list held by a shared pointer: the edits change it through *stored while the refreshes
    // read the same object through the pointer, so no copy has to be kept in step.
    const auto stored = std::make_shared<WordList>(std::move(read.words));
    WordTableCache cache;
    WordTable table = o.times ? timed_refresh(cache, stored, o, timer)
                              : cache.refresh(stored, o.alter, o.view, o.sort);
    // The comparison's action and the replace edit the stored list before the table is
    // printed or saved.
    const auto refresh = [&] { table = cache.refresh(stored, o.alter, o.view, o.sort); };
    const auto report = [&](std::string_view name, double ms) { timer.report(name, ms); };
    std::unique_ptr<ReferenceWords> reference;  // for --similar's keep words
    if (!o.compare.path.empty() &&
        !bench::run_comparison(o.compare, *stored, cache, refresh, report,
                               o.similar.kind ? &reference : nullptr))
        return 1;
    // Comes after the comparison, so it works on the list as that left it, and the Rules follow in
    // the same way.
    if (o.replace.pattern && !bench::run_replace(o.replace, *stored, cache, table, refresh, report))
        return 1;
    if (o.rules.wanted() &&
        !bench::run_rules(o.rules, table, o.sort, *stored, cache, refresh, report))
        return 1;
    // The findings are the whole output here: the run ends before --stats, the timed interactions,
    // --write and the edit stages.
    if (o.similar.kind)
        return print_similar(o, cache, stored, table, reference.get(), timer) ? 0 : 1;
    // Kept before the timed interactions below, which replace the cache's working list.
    const std::shared_ptr<const WordList> working = cache.working_list();
    std::optional<ListStatistics> statistics;
    if (o.stats) {
        // As the "Statistics" window reads them: from the stored list's counted words when the
        // table shows them all without an alteration.
        const std::shared_ptr<const CountedWords> stored =
            o.alter.none() ? cache.stored_counted() : nullptr;
        // The second argument is null when an alteration is on; the figures then have to come from
        // the table alone.
        statistics = timer.run("stats", [&] { return shown_statistics(table, stored.get()); });
    }
    // The tables made in there are dropped and the table variable is not touched, so the output
    // below still shows the one from the open.
    if (o.times) time_interactions(cache, stored, o, timer);

    // The flush is part of the step, so its time includes handing the last bytes over.
    // print_table's buffer has emptied itself into stdout by then, as it ends with that call.
    timer.run("print", [&] {
        if (statistics) {
            std::printf("#cleanup %zu %zu\n", read.blanks_removed, read.tabs_lines_removed);
            print_statistics(*statistics, stdout);
        } else {
            print_table(read, table, o.rows);
        }
        return std::fflush(stdout);
    });
    if (!o.write_path.empty() && !save_working_list(o.write_path, *working)) return 1;
    // The error flag stays set once a write has failed, so this one test covers the output printed
    // so far.
    if (std::ferror(stdout)) return 1;
    // Last: the edits change the stored list in place, which the working list may be.
    if (!o.journal.folder.empty()) {
        const bench::OpenedList opened{.path = o.path,
                                       .version = read.version,
                                       .alter = o.alter,
                                       .view = o.view,
                                       .sort = o.sort};
        cache.refresh(stored, o.alter, o.view, o.sort);  // back from the timed interactions
        // The list goes in twice, as the object to edit and as the shared pointer. The run ends
        // after this, without the edit stages below.
        bench::run_journal_bench(o.journal, opened, *stored, stored, cache,
                                 [&](std::string_view name, double ms) { timer.report(name, ms); });
        return 0;
    }
    if (o.times) {
        // The table is moved in, so that time_edits holds the sole handle of run's and can let it
        // go; a copy kept here would stay beside the new ones.
        time_edits(cache, *stored, stored, std::move(table), o, timer);
        // The moved-from table must be filled again before it is used below, and the list now
        // holds the edits just timed.
        table = cache.refresh(stored, o.alter, o.view, o.sort);
    }
    // With --times as well, these steps work on the list that the timed edits left, with a new
    // history of their own.
    if (o.edit_steps > 0) run_edit_steps(cache, *stored, stored, std::move(table), o);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform's encoding, as the window uses it; no other thread runs yet.
    std::setlocale(LC_ALL, "");  // NOLINT(concurrency-mt-unsafe)
    DriverOptions options;
    try {
        // Exit codes: 2 for a bad command line, 1 for a failure in the run, 0 for success or
        // --help.
        options = parse_arguments(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tessary_bench: %s\n%s", e.what(), usage_text);
        return 2;
    }
    // Tested before run, because with --help the path may be empty.
    if (options.help) {
        std::fputs(usage_text, stdout);
        std::fputs(bench::compare_usage_text, stdout);
        std::fputs(similar_usage_text, stdout);
        std::fputs(bench::rules_usage_text, stdout);
        std::fputs(bench::replace_usage_text, stdout);
        std::fputs(bench::journal_usage_text, stdout);
        return 0;
    }
    try {
        return run(options);
    } catch (const std::exception& e) {
        // Catches what run does not handle itself, so that an unexpected error still gives a
        // message and exit code 1.
        std::fprintf(stderr, "tessary_bench: %s\n", e.what());
        return 1;
    }
}
