// The Inspect computations with memory faked short: each is refused before it starts when its
// estimate does not fit, with the list untouched, and goes ahead when the estimate just fits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/counting/word_counting.h"
#include "engine/inspect/list_comparison.h"
#include "engine/inspect/list_statistics.h"
#include "engine/inspect/similar_words.h"
#include "engine/support/memory_budget.h"
#include "engine/table/word_table_cache.h"
#include "temp_dir.h"

namespace tessary {
namespace {

// Memory as a test sets it, for as long as the object lives.
class FakedRoom {
public:
    // Only group_room is given, so the faked number is the sole limit. The lambda holds its own
    // copy of it.
    explicit FakedRoom(std::uint64_t room) {
        set_memory_probe([room] {
            return MemoryReadings{.system_available = std::nullopt, .group_room = room};
        });
    }
    // A copy's destructor would remove the probe while the other object still counts on it.
    FakedRoom(const FakedRoom&) = delete;
    FakedRoom& operator=(const FakedRoom&) = delete;
    // Clears the probe and does not bring back an earlier one, so two of these must not overlap.
    ~FakedRoom() { set_memory_probe({}); }
};

// 6,000 entries. "word0" to "word699" come four or five times each, "Word0" to "Word49" differ
// from some of them in case alone, and 2,000 words start with "wrod", a swap away: "wrod1" is one
// slip from "word1". Both kinds of similar words therefore have findings.
WordList sample_list() {
    WordList words;
    for (int i = 0; i < 3000; ++i) {
        words.push_back("word" + std::to_string(i % 700));
        words.push_back(i % 3 == 0 ? "Word" + std::to_string(i % 50) : "wrod" + std::to_string(i));
    }
    return words;
}

// "WORD0" to "WORD898" in steps of two match the sample list only when case is ignored, up to
// "WORD698"; the rest and the "elsewhere" words are not in it. The comparisons with and without
// match case therefore give different results.
WordList sample_reference() {
    WordList words;
    for (int i = 0; i < 900; i += 2) words.push_back("WORD" + std::to_string(i));
    for (int i = 0; i < 40; ++i) words.push_back("elsewhere" + std::to_string(i));
    return words;
}

// A step and the estimate it must be refused by; the step gives a summary of its result.
struct ToolCase {
    std::string name;
    // The exact number that the refusal must report as needed.
    std::uint64_t estimate;
    // Called three times for each case: freely, refused, and with just enough room. It must give
    // the same text each time and leave nothing behind.
    std::function<std::string()> run;
};

// The result of a step as text, enough to tell a full result from a missing one.
std::string summary(const SimilarFindings& f) {
    return std::to_string(f.size()) + " findings of " + std::to_string(f.distinct_words);
}
std::string summary(const ListStatistics& s) {
    return std::to_string(s.distinct) + " " + std::to_string(s.total) + " " +
           std::to_string(s.unique_prefix) + " " + std::to_string(s.prefix_words);
}
std::string summary(const ListComparison& c) {
    return std::to_string(c.only_here.distinct()) + " " + std::to_string(c.both.distinct()) + " " +
           std::to_string(c.only_there.distinct());
}

TEST(ToolMemory, EachStepIsRefusedBeforeItStartsWhenItsEstimateDoesNotFit) {
    const auto stored = std::make_shared<WordList>(sample_list());
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, {}, {}, {});
    // A reference, not a copy, so the cases rely on the cache keeping its count while they run.
    const CountedWords& here = *cache.stored_counted();
    const CountedWords there = count_words(sample_reference());
    const std::uint64_t rows = table.row_count();
    const ListComparison exact = compare_lists(here, there, true);

    // The estimates are taken now, before any memory is faked. The lambdas refer to locals of this
    // test, which outlive the loop that runs them.
    std::vector<ToolCase> cases = {
        {"same letters", similar_words_memory_estimate(table, SimilarKind::SameLetters),
         [&] { return summary(find_similar_words(table, SimilarKind::SameLetters)); }},
        {"one slip apart", similar_words_memory_estimate(table, SimilarKind::OneSlip),
         [&] { return summary(find_similar_words(table, SimilarKind::OneSlip)); }},
        {"statistics of the table", statistics_memory_estimate(rows),
         [&] { return summary(list_statistics(table, 1)); }},
        {"statistics of the stored words", statistics_memory_estimate(here.words.size()),
         [&] { return summary(shown_statistics(table, &here)); }},
    };
    const std::uint64_t both_rows = here.words.size() + there.words.size();
    const std::uint64_t both_bytes = here.words.byte_size() + there.words.byte_size();
    // match_case is captured by value because the lambda runs after this loop has ended; action is
    // captured the same way below.
    for (const bool match_case : {true, false}) {
        cases.push_back(
            {match_case ? "comparison, match case" : "comparison",
             comparison_memory_estimate(both_rows, both_bytes, match_case),
             [&, match_case] { return summary(compare_lists(here, there, match_case)); }});
    }
    for (const CompareAction action :
         {CompareAction::RemoveFound, CompareAction::KeepFound, CompareAction::AddMissing}) {
        cases.push_back({std::string(compare_action_name(action)),
                         compare_action_memory_estimate(stored->size(), exact, action),
                         [&, action] {
                             // A fresh copy for each run, since the action changes the list and a
                             // second run would start from the first one's result.
                             WordList list = *stored;
                             apply_compare_action(list, exact, action);
                             return std::to_string(list.size());
                         }});
    }

    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Run without a fake, as the result to compare with.
        const std::string expected = c.run();
        {
            // One byte short is the narrowest refusal: with an estimate of 1000 the room is 999,
            // and the exception must report both. The inner block ends this fake before the next
            // one is set; ending later, it would remove the new probe.
            const FakedRoom short_of_memory(c.estimate - 1);
            try {
                c.run();
                ADD_FAILURE() << "went ahead with less room than its estimate";
            } catch (const NotEnoughMemory& e) {
                EXPECT_EQ(e.needed(), c.estimate);
                EXPECT_EQ(e.available(), c.estimate - 1);
            }
        }
        // Room equal to the estimate is enough; a check that asked for more than the estimate
        // would fail here.
        const FakedRoom just_enough(c.estimate);
        EXPECT_EQ(c.run(), expected);
    }
}

// The reference's file fits, but counting its words on top of them does not.
TEST(ToolMemory, AReferenceIsRefusedWhenItsCountWouldNotFit) {
    TempDir dir;
    const std::string path = dir.file("reference.csv");
    // 19 bytes holding four words, three of them distinct. The 19 and the 4 return in the
    // estimates below.
    write_bytes(path, "pear,fig,pear,plum\n");
    int checks = 0;
    // The first check gets just enough room to open the file, and the second gets none. The probe
    // holds checks by reference, so it must be cleared before this test returns.
    set_memory_probe([&] {
        const std::uint64_t room = ++checks == 1 ? open_memory_estimate(19) : 0;
        return MemoryReadings{.system_available = room, .group_room = std::nullopt};
    });
    try {
        read_reference(path);
        ADD_FAILURE() << "the count went ahead";
    } catch (const ReadError& e) {
        // The shortage reaches the caller as a ReadError that names the path, with the memory
        // message inside. The estimate is for all four words, not for the distinct ones.
        EXPECT_EQ(e.failure(), ReadFailure::Other);
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read '" + path +
                      "': " + not_enough_memory_message(count_memory_estimate(4), 0));
    }
    // Cleared before the last read, which would otherwise find no room.
    set_memory_probe({});
    // One check for the file and one for the count.
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(read_reference(path).words.size(), 3u);
}

TEST(ToolMemory, ARefusedActionLeavesTheListAsItWas) {
    const WordList stored = sample_list();
    // Compared before memory is faked, since with no room the comparison itself would be refused.
    // With case ignored there are words on both sides and words in the reference alone.
    const ListComparison comparison =
        compare_lists(count_words(stored), count_words(sample_reference()), false);
    for (const CompareAction action :
         {CompareAction::RemoveFound, CompareAction::KeepFound, CompareAction::AddMissing}) {
        SCOPED_TRACE(std::string(compare_action_name(action)));
        WordList list = stored;
        // No room at all, so each action must stop before it touches the list.
        const FakedRoom none(0);
        EXPECT_THROW(apply_compare_action(list, comparison, action), NotEnoughMemory);
        EXPECT_EQ(list, stored);
    }
}

}  // namespace
}  // namespace tessary
