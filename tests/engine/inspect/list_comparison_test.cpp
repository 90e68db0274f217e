// The list comparison and its actions against plain set code, and the reading of a reference.
#include "engine/inspect/list_comparison.h"
#include "temp_dir.h"
#include "tests/engine/inspect/plain_list_comparison.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

using namespace plain;

// Picks words by index below pool_size, so a small pool repeats words often. pool_size must be at
// least 1: with 0, the subtraction would wrap round to the largest size. The remainder lets a
// caller ask for a pool larger than kPool.
Words random_list(std::mt19937& random, std::size_t size, std::size_t pool_size) {
    std::uniform_int_distribution<std::size_t> pick(0, pool_size - 1);
    Words list;
    for (std::size_t i = 0; i < size; ++i) list.push_back(kPool[pick(random) % kPool.size()]);
    return list;
}

struct RandomPair {
    Words here;
    Words there;
};

// The seed is fixed, so every call gives the same pairs. The tests call this inside their loops
// over match case and action, and so try each setting on the same lists.
std::vector<RandomPair> random_pairs() {
    std::mt19937 random(20270103);
    // Three pairs are written by hand so that they do not depend on luck: both lists empty,
    // nothing to compare with, and an empty list against a repeated word.
    std::vector<RandomPair> pairs{{{}, {}}, {{"a"}, {}}, {{}, {"a", "a"}}};
    for (int round = 0; round < 150; ++round) {
        // The pool has from 1 word up to all of kPool. With 1, both lists can hold only the same
        // word; with more, they overlap in part.
        const std::size_t pool = 1 + random() % kPool.size();
        // The braces matter: initialisers in braces are evaluated from left to right, so the draws
        // for here come before those for there. Plain function arguments would leave that order
        // open.
        pairs.push_back(
            {random_list(random, random() % 40, pool), random_list(random, random() % 40, pool)});
    }
    return pairs;
}

// ---- The comparison ----

TEST(ListComparison, PartsEqualPlainSetsOnRandomLists) {
    for (const bool match_case : {true, false}) {
        for (const RandomPair& pair : random_pairs()) {
            SCOPED_TRACE(::testing::Message()
                         << "match case " << match_case << ", " << pair.here.size() << " here, "
                         << pair.there.size() << " there");
            const ListComparison got = compare_lists(count_words(WordList(pair.here)),
                                                     count_words(WordList(pair.there)), match_case);
            // The keys of both lists are needed, because a part of one list is found by looking
            // its words up among the keys of the other.
            const auto here_keys = keys_of(pair.here, match_case);
            const auto there_keys = keys_of(pair.there, match_case);
            const Counted only_here = plain_part(pair.here, there_keys, match_case, false);
            const Counted both = plain_part(pair.here, there_keys, match_case, true);
            // Words found on both sides are counted once from each side. With case ignored,
            // several spellings here can meet a single one there, so the two counts may differ.
            const Counted both_there = plain_part(pair.there, here_keys, match_case, true);
            const Counted only_there = plain_part(pair.there, here_keys, match_case, false);
            EXPECT_EQ(counted_of(got.only_here.words), only_here);
            EXPECT_EQ(counted_of(got.both.words), both);
            EXPECT_EQ(counted_of(got.only_there.words), only_there);
            EXPECT_EQ(got.only_here.occurrences, occurrences(only_here));
            EXPECT_EQ(got.both.occurrences, occurrences(both));
            EXPECT_EQ(got.only_there.occurrences, occurrences(only_there));
            EXPECT_EQ(got.both_there_distinct, both_there.size());
            EXPECT_EQ(got.both_there_occurrences, occurrences(both_there));
        }
    }
}

TEST(ListComparison, MatchCaseDecidesWhetherSpellingsMeet) {
    const CountedWords here = count_words(WordList{"Straße", "straße", "ΟΔΟΣ"});
    const CountedWords there = count_words(WordList{"STRASSE", "straße", "οδος", "οδος"});
    const ListComparison exact = compare_lists(here, there, true);
    // With case matched, only the identical "straße" meets; "Straße" and "ΟΔΟΣ" have no exact twin
    // there.
    EXPECT_EQ(counted_of(exact.both.words), (Counted{{"straße", 1}}));
    EXPECT_EQ(exact.both_there_distinct, 1u);
    const ListComparison folded = compare_lists(here, there, false);
    // "Straße" and "straße" both meet "straße"; final sigma makes ΟΔΟΣ meet οδος.
    EXPECT_EQ(counted_of(folded.both.words), (Counted{{"Straße", 1}, {"straße", 1}, {"ΟΔΟΣ", 1}}));
    // Seen from the other side, two distinct words are found, "straße" and "οδος". Their
    // occurrences are 1 + 2 = 3, as "οδος" is listed twice.
    EXPECT_EQ(folded.both_there_distinct, 2u);
    EXPECT_EQ(folded.both_there_occurrences, 3u);
    // Ignoring case does not turn "ß" into "ss", so "STRASSE" stays unmatched.
    EXPECT_EQ(counted_of(folded.only_there.words), (Counted{{"STRASSE", 1}}));
}

// ReferenceWords answers for one word at a time what compare_lists works out for whole lists. The
// two have to agree on every word here, found or not.
TEST(ReferenceWords, HasExactlyTheWordsThatTheComparisonFinds) {
    for (const bool match_case : {true, false}) {
        for (const RandomPair& pair : random_pairs()) {
            const CountedWords here = count_words(WordList(pair.here));
            const CountedWords there = count_words(WordList(pair.there));
            const ListComparison comparison = compare_lists(here, there, match_case);
            // The set holds views and owns no text, so comparison has to stay alive while it is
            // used.
            const std::set<std::string_view> both(comparison.both.words.words.begin(),
                                                  comparison.both.words.words.end());
            const ReferenceWords reference(there.words, match_case);
            EXPECT_EQ(reference.match_case(), match_case);
            // One scratch string is passed to all the lookups, so an answer that depended on what
            // an earlier lookup left in it would show up.
            std::string scratch;
            for (const std::string_view word : here.words)
                EXPECT_EQ(reference.has(word, scratch), both.contains(word))
                    << word << ", match case " << match_case;
        }
    }
}

TEST(ListComparison, StopGivesUpEarly) {
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i) many.push_back("w" + std::to_string(i));
    const CountedWords counted = count_words(WordList(many));
    // The flag is already set when the comparison starts. A list compared with itself would
    // otherwise find all its words, so 0 can only come from the stop; the second call, without the
    // flag, finds the 1000.
    const std::atomic<bool> stop{true};
    const ListComparison stopped = compare_lists(counted, counted, true, &stop);
    EXPECT_EQ(stopped.both.distinct(), 0u);
    EXPECT_EQ(compare_lists(counted, counted, true).both.distinct(), 1000u);
}

// ---- The actions ----

TEST(ListComparison, ActionsEqualPlainEditsAndUndoExactly) {
    for (const CompareAction action :
         {CompareAction::RemoveFound, CompareAction::KeepFound, CompareAction::AddMissing}) {
        for (const bool match_case : {true, false}) {
            for (const RandomPair& pair : random_pairs()) {
                SCOPED_TRACE(::testing::Message()
                             << compare_action_name(action) << ", match case " << match_case);
                WordList list(pair.here);
                const ListComparison comparison =
                    compare_lists(count_words(list), count_words(WordList(pair.there)), match_case);
                // The comparison was made from the list as it stood before the action. The action
                // then edits the list in place and hands back the step that undo and redo need.
                const EditStep step = apply_compare_action(list, comparison, action);
                const Words expected = plain_action(pair.here, pair.there, match_case, action);
                EXPECT_EQ(list.to_vector(), expected);
                // An action may find nothing to do, as KeepFound does when every word is found.
                // The step must then say that it changed nothing.
                EXPECT_EQ(step.changes_list(), expected != pair.here);
                // The undo must come before the redo, as each expects the list the other leaves.
                // Checking after both shows that the step holds enough to go either way.
                undo_step(list, step);
                EXPECT_EQ(list.to_vector(), pair.here);
                redo_step(list, step);
                EXPECT_EQ(list.to_vector(), expected);
            }
        }
    }
}

TEST(ListComparison, RemoveDistinctWordsGivesTheStepOfRemoveEntries) {
    std::mt19937 random(7);
    for (int round = 0; round < 203; ++round) {
        // The last rounds' lists are long enough to be looked up in several parts.
        const std::size_t size = round < 200 ? random() % 60 : 300'000 + random() % 1000;
        const Words list = random_list(random, size, 1 + random() % kPool.size());
        Words words;
        // Up to 7 words are drawn and passed through plain_distinct, so that no word to remove is
        // given twice. A draw of 0 tests an empty removal.
        for (const auto& [word, count] : plain_distinct(random_list(random, random() % 8, 30)))
            words.push_back(word);
        // Two lists start out equal, because both removers edit the list they are given.
        WordList fast(list);
        WordList plain(list);
        const EditStep got = remove_distinct_words(fast, WordList(words));
        const EditStep expected = remove_entries(plain, words);
        EXPECT_EQ(fast, plain);
        EXPECT_EQ(got.kind, expected.kind);
        // Equal lists are not enough: a step with wrong positions or old words would only show
        // when it is undone, so the steps are compared field by field.
        EXPECT_EQ(got.positions, expected.positions);
        EXPECT_EQ(got.old_words, expected.old_words);
        EXPECT_EQ(got.old_word_of, expected.old_word_of);
    }
}

// Of the reference, only "b" is found. "Éa" occurs twice there but is added once, while "éA" is
// added as well: it is a spelling of its own, even though case is ignored when looking words up in
// the list.
TEST(ListComparison, AddMissingKeepsTheReferenceOrderAndSpelling) {
    WordList list{"b"};
    const ListComparison comparison =
        compare_lists(count_words(list), count_words(WordList{"Éa", "b", "c", "Éa", "éA"}), false);
    apply_compare_action(list, comparison, CompareAction::AddMissing);
    EXPECT_EQ(list.to_vector(), (Words{"b", "Éa", "c", "éA"}));
}

// ---- Reading the reference ----

struct FileStamp {
    std::string bytes;
    timespec modified{};
};

FileStamp stamp_of(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream in(path, std::ios::binary);
    FileStamp stamp;
    stamp.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    struct stat info {};
    // ADD_FAILURE marks the test as failed but lets it go on; the time then stays zero.
    if (::stat(path.c_str(), &info) != 0) ADD_FAILURE() << "cannot stat " << path;
    stamp.modified = info.st_mtim;
    return stamp;
}

void expect_unchanged(const FileStamp& before, const std::string& path) {
    const FileStamp after = stamp_of(path);
    EXPECT_EQ(after.bytes, before.bytes);
    // timespec has no equality operator, so its two parts are compared one by one.
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
}

TEST(ReadReference, CleansInMemoryAndNeverWritesTheFile) {
    TempDir dir;
    const std::string path = dir.file("reference.csv");
    // Blank fields, a tab and a line feed inside quotes: a clean-up the open would ask about.
    write_bytes(path, "apple,,pear\n\"ki\twi\",apple\n\"li\nme\",,é\n\n");
    // The stamp is taken after the test's own write and before the first read, so a later
    // difference can only come from the code under test.
    const FileStamp before = stamp_of(path);
    const CountedWords reference = read_reference(path, "UTF-8", {});
    EXPECT_EQ(counted_of(reference),
              (Counted{{"apple", 2}, {"pear", 1}, {"kiwi", 1}, {"lime", 1}, {"é", 1}}));
    expect_unchanged(before, path);
    // No action touches it either: they edit the stored list only.
    for (const CompareAction action :
         {CompareAction::RemoveFound, CompareAction::KeepFound, CompareAction::AddMissing}) {
        // With case ignored, "apple" and "APPLE" are found and "fig" is not. So each action has
        // work: the first removes two words, the second removes "fig", and the third adds "pear",
        // "kiwi", "lime" and "é".
        WordList list{"apple", "fig", "APPLE"};
        apply_compare_action(list, compare_lists(count_words(list), reference, false), action);
        expect_unchanged(before, path);
    }
}

TEST(ReadReference, KeepsOnlyTheDistinctWordsInBuffersOfTheirSize) {
    TempDir dir;
    const std::string path = dir.file("reference.csv");
    std::string text;
    // 200,000 lines over 1000 different words make 200 occurrences of each.
    for (int i = 0; i < 200'000; ++i) text += "word" + std::to_string(i % 1000) + "\n";
    write_bytes(path, text);
    const CountedWords reference = read_reference(path, "UTF-8", {});
    ASSERT_EQ(reference.words.size(), 1000u);
    EXPECT_EQ(reference.counts, std::vector<std::uint64_t>(1000, 200));
    // A vector grown by doubling would end with room for 1024 counts, so this bound asks for a
    // buffer cut to size.
    EXPECT_LE(reference.counts.capacity(), 1000u);
}

TEST(ReadReference, FailsAsTheReaderDoes) {
    TempDir dir;
    // The size is given apart from the bytes because one case holds a NUL, where a plain C string
    // would end.
    const struct {
        const char* name;
        const char* bytes;  // null: no file
        std::size_t size;
        ReadFailure failure;
    } cases[] = {
        {"missing", nullptr, 0, ReadFailure::NotFound},
        {"undecodable", "ok\nab\xFF\n", 6, ReadFailure::Undecodable},
        {"NUL character", "a\0b", 3, ReadFailure::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".csv");
        if (c.bytes != nullptr) write_bytes(path, std::string(c.bytes, c.size));
        // EXPECT_THROW would check only the type, and the kind of failure inside the error matters
        // here. An exception of another type leaves the test and fails it.
        try {
            read_reference(path, "UTF-8", {});
            ADD_FAILURE() << "no error";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.failure(), c.failure);
        }
    }
}

TEST(ReadReference, StopsWhenCancelled) {
    TempDir dir;
    const std::string path = dir.file("reference.csv");
    // The file itself is readable, so the exception can come only from the flag.
    write_bytes(path, "a,b\n");
    const std::atomic<bool> cancel{true};
    EXPECT_THROW(read_reference(path, "UTF-8", WorkHooks{.cancel = &cancel}), ReadCancelled);
}

}  // namespace
}  // namespace tessary
