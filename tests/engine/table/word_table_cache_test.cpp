// WordTableCache: every refresh equals the plain pipeline, across option changes and edits.
#include "engine/table/word_table_cache.h"
#include "engine/rules/word_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>
#include <string>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/orders/word_sort_key.h"
#include "engine/unicode/unicode_text.h"
#include "engine/unicode/utf8.h"

namespace tessary {
namespace {

using Lines = std::vector<std::string>;

// Flattens a row to text such as "ab|2|1", so that whole tables compare with one equality and a
// failed test prints rows that can be read.
std::string line(std::string_view word, std::uint64_t length, std::uint64_t count) {
    return std::string(word) + "|" + std::to_string(length) + "|" + std::to_string(count);
}

// The rows keep the counter's order, so comparing two such lists checks the sorting as well as the
// counts.
Lines lines_of(const WordCounter& counter) {
    Lines lines;
    for (const WordRow& row : rows_of(counter))
        lines.push_back(line(row.word, row.length, row.count));
    return lines;
}

// Reads the table by index through row(), from 0 to row_count() - 1, and gives the same text form
// as the overload for WordCounter, which is what makes the two comparable.
Lines lines_of(const WordTable& table) {
    Lines lines;
    for (std::size_t i = 0; i < table.row_count(); ++i) {
        const WordRow row = table.row(i);
        lines.push_back(line(row.word, row.length, row.count));
    }
    return lines;
}

// Labels a failure with the inputs that led to it. Flags print as 0 or 1 side by side, so "alter
// 101" means ignore_case and remove_duplicates are on and remove_non_alpha is off; filter and sort
// print as the numbers of their enum values.
std::string describe(const AlterOptions& a, const ViewOptions& v, const SortState& s) {
    return "alter " + std::to_string(a.ignore_case) + std::to_string(a.remove_non_alpha) +
           std::to_string(a.remove_duplicates) + " search '" + v.search_text + "' case " +
           std::to_string(v.match_case) + " word " + std::to_string(v.match_word) + " filter " +
           std::to_string(static_cast<int>(v.filter)) + " sort " +
           std::to_string(static_cast<int>(s.selected_col)) + "/" +
           std::to_string(static_cast<int>(s.sorting_order));
}

// Computes the table twice from the same inputs: from scratch through the plain functions, and
// through the cache with whatever state earlier calls left in it. The cache is passed by reference
// for that reason; a new one for each call would test no reuse.
void expect_same_as_pipeline(WordTableCache& cache, const std::shared_ptr<const WordList>& stored,
                             const AlterOptions& alter, const ViewOptions& view,
                             const SortState& sort) {
    SCOPED_TRACE(describe(alter, view, sort));
    // The order of the steps matters: alterations change the list that is counted, the view then
    // drops rows, and the sort orders what is left. The totals below are therefore those of the
    // filtered rows.
    const WordCounter expected =
        sort_word_counter(filter_word_counter(alter_temp_tessary(*stored, alter), view), sort);
    const WordTable table = cache.refresh(stored, alter, view, sort);
    // An ASSERT leaves only this helper, not the test that called it. Callers that loop check
    // HasFatalFailure() afterwards to stop at the first mismatch.
    ASSERT_EQ(lines_of(table), lines_of(expected));
    EXPECT_EQ(table.totals(), totals_of(expected));
}

// Pieces that stress every rule: case, digits, punctuation, spaces, letters outside ASCII,
// combining marks, the Greek sigmas, the dotted capital I, the Kelvin sign, astral characters.
// Plain letters come first and are drawn more often, so that searches and "alpha" find words.
const std::vector<std::string> kLetters = {"a", "b", "A", "B", "e", "E", "s", "S", "i", "k"};
// Several of these change size with case: the Kelvin sign U+212A takes three bytes in UTF-8 but
// its lower case is the one-byte "k", and the upper case of U+00DF is "SS". U+00B2 and U+0663 are
// digits outside ASCII.
const std::vector<std::string> kPieces = {
    "a",      "b",      "A",      "B",      "e",          "E",          "s",
    "S",      "i",      "k",      "I",      "1",          "7",          "-",
    "'",      ".",      " ",      "\u00E9", "\u00C9",     "\u00DF",     "SS",
    "\u03A3", "\u03C3", "\u03C2", "\u039F", "\u0130",     "\u212A",     "\u0301",
    "\u00B2", "\u0663", "\u1E9E", "\u01C5", "\U0001D538", "\U0001F600", "\U00010400"};

// Makes words, lists and search texts from a single random stream, so a seed printed by a failed
// test brings back the same session with the same standard library. Each draw advances that
// stream: adding, removing or moving one changes everything drawn after it.
class WordGenerator {
public:
    explicit WordGenerator(unsigned seed) : random_(seed) {}

    // Joins 0 to max_pieces pieces, so word(5) is empty about one time in six and empty words do
    // reach the lists. The limit counts pieces, not bytes or characters: "SS" is one piece.
    std::string word(std::size_t max_pieces) {
        std::string w;
        const std::size_t n = below(max_pieces + 1);
        for (std::size_t i = 0; i < n; ++i) {
            w += below(2) == 0 ? kLetters[below(kLetters.size())] : kPieces[below(kPieces.size())];
        }
        return w;
    }

    // A list drawn from a small vocabulary, so duplicates, case variants and ties are common.
    WordList list() {
        std::vector<std::string> vocabulary;
        const std::size_t vocabulary_size = 1 + below(40);
        // After the first word, about one in four is an upper-case copy of an earlier one, which
        // gives the case variants that ignore_case has to merge.
        for (std::size_t i = 0; i < vocabulary_size; ++i) {
            std::string w = word(5);
            if (!vocabulary.empty() && below(4) == 0)
                w = ascii_upper(vocabulary[below(vocabulary.size())]);
            vocabulary.push_back(w);
        }
        WordList words;
        // Gives 10 to 159 entries, so a generated list is never empty; lists become empty only
        // through later edits.
        const std::size_t n = 10 + below(150);
        for (std::size_t i = 0; i < n; ++i) {
            // Skewed towards the first words of the vocabulary.
            const std::size_t k = std::min(below(vocabulary_size), below(vocabulary_size));
            // Taking the smaller of two draws favours low indexes: with a vocabulary of two words,
            // index 0 comes up three times in four. Some words thus get high counts while others
            // tie at low ones.
            words.push_back(vocabulary[k]);
        }
        return words;
    }

    // Search texts that match something: a letter, parts of words, whole words, in either case.
    std::vector<std::string> searches(const WordList& words) {
        // Five texts that do not depend on the list, apart from the random piece drawn last; the
        // loop below adds four more when the list has words.
        std::vector<std::string> texts = {"", " ", "e", "\u03A3", kPieces[below(kPieces.size())]};
        // Each round adds one whole word and one slice of it. An empty list is skipped because
        // below() cannot draw from zero choices.
        for (int i = 0; i < 2 && !words.empty(); ++i) {
            const std::string w(words[below(words.size())]);
            texts.push_back(below(2) == 0 ? w : ascii_upper(w));
            const std::string part = code_point_slice(w);
            texts.push_back(below(2) == 0 ? part : ascii_upper(part));
        }
        return texts;
    }

    // Draws evenly from 0 to n - 1. n must be at least 1: for 0, n - 1 wraps round to the largest
    // std::size_t and the result is no valid index.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

private:
    static std::string ascii_upper(std::string w) {
        for (char& c : w) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return w;
    }

    std::string code_point_slice(const std::string& w) {
        if (w.empty()) return w;
        std::vector<std::size_t> starts;
        for (std::size_t pos = 0; pos < w.size(); next_code_point(w, pos)) starts.push_back(pos);
        // The end counts as one more boundary, so a slice can reach the last character. As w is
        // not empty, there are now at least two entries and the draw below has at least one
        // choice.
        starts.push_back(w.size());
        // One to three code points: long enough to be selective, short enough to match often.
        const std::size_t first = below(starts.size() - 1);
        // The draw asks for one to three code points; the minimum cuts that short near the end of
        // the word.
        const std::size_t last = std::min(starts.size() - 1, first + 1 + below(3));
        return w.substr(starts[first], starts[last] - starts[first]);
    }

    std::mt19937 random_;
};

// All eight settings of the three flags, with the index read as bits: entry 0 has every flag off,
// and entry 5, binary 101, has the first and third on.
const std::vector<AlterOptions> kAlterations = [] {
    std::vector<AlterOptions> all;
    for (int bits = 0; bits < 8; ++bits)
        all.push_back({(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});
    return all;
}();

// Twelve states, grouped by column. Entries 0 to 2 have no column and entries 3 to 11 have one;
// the random session below relies on this layout when it draws a column.
const std::vector<SortState> kSorts = [] {
    std::vector<SortState> all;
    for (auto col : {SortColumn::None, SortColumn::Word, SortColumn::Length, SortColumn::Count}) {
        for (auto order : {SortOrder::None, SortOrder::Asc, SortOrder::Desc})
            all.push_back({col, order});
    }
    return all;
}();

// The random tests index this array with below(3), so that bound has to change together with the
// number of filters.
constexpr CategoryFilter kFilters[] = {CategoryFilter::All, CategoryFilter::Alpha,
                                       CategoryFilter::NonAlpha};

// One cache serves all combinations of a seed, so each refresh starts from what the one before
// left behind. The sort changes fastest and the alteration slowest. With nine search texts that
// makes 8 * 9 * 4 * 3 * 12 = 10368 refreshes per seed.
TEST(WordTableCache, EveryCombinationEqualsThePlainPipeline) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WordGenerator generator(seed);
        const auto stored = std::make_shared<const WordList>(generator.list());
        const std::vector<std::string> searches = generator.searches(*stored);
        WordTableCache cache;
        for (const AlterOptions& alter : kAlterations) {
            for (const std::string& text : searches) {
                // The two low bits of match stand for the two match flags, so 0 to 3 covers their
                // four combinations.
                for (int match = 0; match < 4; ++match) {
                    for (CategoryFilter filter : kFilters) {
                        const ViewOptions view{text, (match & 1) != 0, (match & 2) != 0, filter};
                        for (const SortState& sort : kSorts) {
                            expect_same_as_pipeline(cache, stored, alter, view, sort);
                            // Stops at the first wrong table; otherwise one fault could be
                            // reported thousands of times.
                            if (testing::Test::HasFatalFailure()) return;
                        }
                    }
                }
            }
        }
    }
}

// One random change at a time, as a user makes them, with edits handing in new lists.
TEST(WordTableCache, RandomSessionsWithEditsEqualThePlainPipeline) {
    for (unsigned seed = 100; seed < 140; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WordGenerator g(seed);
        auto stored = std::make_shared<const WordList>(g.list());
        std::vector<std::string> searches = g.searches(*stored);
        AlterOptions alter;
        ViewOptions view;
        SortState sort{SortColumn::Word, SortOrder::Asc};
        WordTableCache cache;
        for (int step = 0; step < 150; ++step) {
            // Eight equally likely changes. Cases 0 to 5 touch one option, case 6 edits the list,
            // and the default mostly leaves everything as it was, so refreshes with unchanged
            // inputs are covered too.
            switch (g.below(8)) {
                case 0:
                    alter = kAlterations[g.below(kAlterations.size())];
                    break;
                case 1:
                    view.search_text = searches[g.below(searches.size())];
                    break;
                case 2:
                    view.match_case = !view.match_case;
                    break;
                case 3:
                    view.match_word = !view.match_word;
                    break;
                case 4:
                    view.filter = kFilters[g.below(3)];
                    break;
                case 5:
                    // Takes just the column from kSorts, skipping the three entries without one;
                    // the order follows from sort_step and the current state, so the session goes
                    // only through sort changes that sort_step can produce.
                    sort = sort_step(sort, kSorts[3 + g.below(9)].selected_col).state;
                    break;
                case 6: {
                    // With an empty list there is nothing to draw from, so the removal or
                    // replacement below names a word the list does not hold.
                    const std::string existing =
                        stored->empty() ? "" : std::string((*stored)[g.below(stored->size())]);
                    switch (g.below(3)) {
                        case 0:
                            stored =
                                std::make_shared<const WordList>(append_word(*stored, g.word(3)));
                            break;
                        case 1:
                            stored =
                                std::make_shared<const WordList>(remove_word(*stored, existing));
                            break;
                        default:
                            stored = std::make_shared<const WordList>(
                                replace_word(*stored, existing, g.word(3)));
                            break;
                    }
                    break;
                }
                default:
                    // About one step in 80 swaps in an unrelated list, with search texts drawn
                    // afresh from its words.
                    if (g.below(10) == 0) {
                        stored = std::make_shared<const WordList>(g.list());
                        searches = g.searches(*stored);
                    }
                    break;
            }
            SCOPED_TRACE("step " + std::to_string(step));
            expect_same_as_pipeline(cache, stored, alter, view, sort);
            if (testing::Test::HasFatalFailure()) return;
            // The window prepares searching while idle, so some refreshes find it done.
            if (g.below(2) == 0) cache.prepare_search();
            // The table shows words and counts but not the order of the altered entries, so every
            // tenth step, from step 0 on, compares the working list itself and its size.
            if (step % 10 == 0) {
                const WordList expected = alter_temp_tessary(*stored, alter);
                ASSERT_NE(cache.working_list(), nullptr);
                EXPECT_EQ(*cache.working_list(), expected);
                EXPECT_EQ(cache.working_size(), expected.size());
            }
        }
    }
}

// Several replacements at once, plainly: each entry of the list as it was becomes the new word
// of the first replacement that names it.
WordList replaced_at_once(const WordList& list, const std::vector<Replacement>& replacements) {
    WordList out;
    for (std::string_view entry : list) {
        std::string_view word = entry;
        for (const Replacement& r : replacements) {
            // Looks up the original entry, not the word chosen so far, so a new word is not
            // replaced again. With a to b and then b to c, the list a, b becomes b, c; one
            // replacement after the other would give c, c.
            if (std::find(r.words.begin(), r.words.end(), entry) != r.words.end()) {
                word = r.new_word;
                break;
            }
        }
        out.push_back(word);
    }
    return out;
}

// Edits, undos and redos in place, as the window runs them, with refreshes in between that
// build the orders and search helpers the edits must then follow. The plain edits of
// word_table.h give the expected lists.
TEST(WordTableCache, InPlaceEditsUndosAndRedosEqualThePlainPipeline) {
    // Here the list changes in place behind the same pointer, so the cache has to learn of each
    // change through stored_edited(). The list is edited first and the cache told next, before any
    // refresh.
    for (unsigned seed = 200; seed < 240; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WordGenerator g(seed);
        auto stored = std::make_shared<WordList>(g.list());
        const std::vector<std::string> searches = g.searches(*stored);
        std::vector<WordList> states{*stored};  // the list after each step done
        // The number of steps now in effect: states[done] is what the stored list must equal. Undo
        // and redo only move this index, so the states ahead of it stay available for a redo.
        std::size_t done = 0;
        EditHistory history;
        WordTableCache cache;
        const auto pick = [&] {
            return stored->empty() ? g.word(2) : std::string((*stored)[g.below(stored->size())]);
        };
        for (int step = 0; step < 120; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            // Commands 0 to 2 append, remove and replace; 3 undoes, 4 redoes and 5 does either.
            // Half of the steps are therefore edits, and a quarter each are undos and redos.
            const std::size_t command = g.below(6);
            if (command >= 3) {
                const bool undo = command == 3 || (command == 5 && g.below(2) == 0);
                const EditStep* taken = undo ? history.undo(*stored) : history.redo(*stored);
                // Null means there was nothing to undo or redo: the list is unchanged, so the
                // cache is told nothing and done stays put.
                if (taken != nullptr) {
                    cache.stored_edited(*taken, undo);
                    done = undo ? done - 1 : done + 1;
                }
            } else {
                // Starts from the recorded state rather than from *stored, so the expected list
                // never passes through the in-place code it is meant to check.
                WordList expected = states[done];
                EditStep edit;
                if (command == 0 && g.below(3) == 0) {
                    std::vector<std::string> words;
                    // Draws zero to three words, so appending nothing at all is covered too.
                    for (std::size_t n = g.below(4); n > 0; --n)
                        words.push_back(g.below(2) == 0 ? pick() : g.word(3));
                    edit = append_entries(*stored, words);
                    for (const std::string& w : words) expected = append_word(expected, w);
                } else if (command == 0) {
                    const std::string word = g.below(2) == 0 ? pick() : g.word(3);
                    edit = append_entry(*stored, word);
                    expected = append_word(expected, word);
                } else if (command == 2 && g.below(2) == 0) {
                    // One to three replacements of two words each. The picks may coincide, within
                    // one replacement or across several, so the result depends on which
                    // replacement wins; replaced_at_once settles that.
                    std::vector<Replacement> replacements(1 + g.below(3));
                    for (Replacement& r : replacements) {
                        r.words = {pick(), pick()};
                        r.new_word = g.below(2) == 0 ? pick() : g.word(3);
                    }
                    edit = replace_entries(*stored, replacements);
                    expected = replaced_at_once(expected, replacements);
                } else {
                    std::vector<std::string> words{pick()};
                    if (g.below(2) == 0) words.push_back(pick());
                    const std::string new_word = g.below(2) == 0 ? pick() : g.word(3);
                    edit = command == 1 ? remove_entries(*stored, words)
                                        : replace_entries(*stored, words, new_word);
                    // Going word by word gives the same list as one joint edit here, because all
                    // the words are removed or all become the same new word, even when that is one
                    // of them.
                    for (const std::string& w : words) {
                        expected = command == 1 ? remove_word(expected, w)
                                                : replace_word(expected, w, new_word);
                    }
                }
                // The cache hears of every edit, including one that changes nothing. This has to
                // come before the history takes the step, since recording moves it away.
                cache.stored_edited(edit, false);
                if (edit.changes_list()) {
                    history.record(std::move(edit));
                    // A new edit drops the states that could have been redone. With four states
                    // and done = 1 after two undos, done becomes 2, the resize keeps states 0 and
                    // 1, and the new state lands at index 2.
                    states.resize(++done);
                    states.push_back(std::move(expected));
                }
            }
            // Checks the list by itself first, so an error in the edit, undo or redo is not taken
            // for one of the cache.
            ASSERT_EQ(*stored, states[done]);
            if (g.below(3) == 0) continue;  // some edits follow one another unseen
            // Two refreshes in three use the default alterations, and the view below is likewise
            // mostly the default, so successive refreshes often differ only by the edits and the
            // sort.
            const AlterOptions alter = g.below(3) == 0 ? kAlterations[g.below(8)] : AlterOptions{};
            ViewOptions view;
            if (g.below(3) == 0) {
                view = {searches[g.below(searches.size())], g.below(2) == 0, g.below(2) == 0,
                        kFilters[g.below(3)]};
            }
            expect_same_as_pipeline(cache, stored, alter, view, kSorts[g.below(kSorts.size())]);
            if (testing::Test::HasFatalFailure()) return;
            if (g.below(2) == 0) cache.prepare_search();
            if (step % 10 == 0) {
                EXPECT_EQ(*cache.working_list(), alter_temp_tessary(*stored, alter));
            }
        }
    }
}

// A merged word takes the place of the first word it merges; its undo gives every word back
// its place, count and ties. A table handed out before an edit keeps showing what it showed.
TEST(WordTableCache, MergeAndUndoKeepPlacesAndEarlierTables) {
    const auto stored = std::make_shared<WordList>(WordList{"d", "b", "a", "B", "c", "a", "d"});
    const SortState by_count{SortColumn::Count, SortOrder::Desc};
    const SortState by_word{SortColumn::Word, SortOrder::Asc};
    WordTableCache cache;
    const WordTable before = cache.refresh(stored, {}, {}, by_count);
    // Turned into text before the first edit, so the comparison at the end is against what the
    // table showed then. Words with equal counts stand in order of first appearance: d before a,
    // then b, B and c.
    const Lines shown = lines_of(before);
    EXPECT_EQ(shown, (Lines{"d|1|2", "a|1|2", "b|1|1", "B|1|1", "c|1|1"}));
    // The result is not looked at; this makes the cache serve the Word order as well before the
    // edit arrives.
    cache.refresh(stored, {}, {}, by_word);
    EditHistory history;
    // The list becomes d, b, B, B, B, B, d. B gathers one c, two a and its own single entry, which
    // makes 4.
    EditStep merge = replace_entries(*stored, {"c", "a"}, "B");
    cache.stored_edited(merge, false);
    history.record(std::move(merge));
    EXPECT_EQ(lines_of(cache.refresh(stored, {}, {}, by_word)), (Lines{"b|1|1", "B|1|4", "d|1|2"}));
    // The argument is evaluated first, so the list is already restored when the cache hears of the
    // undo. There is one recorded step, so the result can be dereferenced without a check.
    cache.stored_edited(*history.undo(*stored), true);
    EXPECT_EQ(lines_of(cache.refresh(stored, {}, {}, by_word)),
              (Lines{"a|1|2", "b|1|1", "B|1|1", "c|1|1", "d|1|2"}));
    EXPECT_EQ(lines_of(cache.refresh(stored, {}, {}, by_count)), shown);
    cache.stored_edited(*history.redo(*stored), false);
    EXPECT_EQ(lines_of(cache.refresh(stored, {}, {}, by_count)),
              (Lines{"B|1|4", "d|1|2", "b|1|1"}));
    EXPECT_EQ(lines_of(before), shown);
}

// Thousands of distinct words: the count table grows several times, and long shared prefixes
// make the Word order decide beyond the first bytes of the keys.
TEST(WordTableCache, LargeListEqualsThePlainPipeline) {
    WordGenerator g(11);
    const std::string prefixes[] = {"Common-Prefix ", "common-prefix ", "COMMON\u00C9PREFIX", "x"};
    WordList words;
    for (int i = 0; i < 20000; ++i) {
        const std::size_t k = std::min(g.below(6000), g.below(6000));
        // Every k below 6000 gives a different word, and k and k + 1500 differ only in their last
        // piece: 7 gives "x7S" and 1507 gives "x7A".
        words.push_back(prefixes[k % 4] + std::to_string(k % 1500) + kPieces[k % kPieces.size()]);
    }
    const auto stored = std::make_shared<const WordList>(std::move(words));
    WordTableCache cache;
    for (const AlterOptions& alter :
         {AlterOptions{}, AlterOptions{true, false, false}, AlterOptions{false, true, false}}) {
        for (const SortState& sort : {SortState{SortColumn::Word, SortOrder::Asc},
                                      SortState{SortColumn::Word, SortOrder::Desc},
                                      SortState{SortColumn::Count, SortOrder::Desc}}) {
            expect_same_as_pipeline(cache, stored, alter, {}, sort);
            // In the unaltered list this text fits only the first two prefixes, which end in a
            // space, and it fits them only with case ignored.
            expect_same_as_pipeline(cache, stored, alter, {"PREFIX 1", false, false, {}}, sort);
        }
    }
}

// An edit of most of a large list's distinct words is not followed word by word: the list is
// counted again, and the table, its undo and its redo are what a fresh cache gives.
TEST(WordTableCache, AnEditOfMostDistinctWordsCountsTheListAgain) {
    std::vector<std::string> words;
    // w0 to w9999 occur twice and the other 100,000 words once. Removing w0 to w79999 takes 80,000
    // of the 110,000 distinct words and leaves w80000 to w109999, once each: hence the totals of
    // 30,000 and 30,000.
    for (int i = 0; i < 120'000; ++i) words.push_back("w" + std::to_string(i % 110'000));
    auto stored = std::make_shared<WordList>(words);
    std::vector<std::string> removed;
    for (int i = 0; i < 80'000; ++i) removed.push_back("w" + std::to_string(i));
    const SortState sort{SortColumn::Count, SortOrder::Desc};
    WordTableCache cache;
    // Compares the long-lived cache with a new one that has seen no edits, so any leftover of the
    // earlier state shows up as a difference.
    const auto expect_fresh = [&] {
        WordTableCache fresh;
        EXPECT_EQ(lines_of(cache.refresh(stored, {}, {}, sort)),
                  lines_of(fresh.refresh(stored, {}, {}, sort)));
    };
    expect_fresh();
    // The table would look the same however the cache reached it; the changed generation is what
    // shows that the list was counted again.
    const std::uint64_t generation = cache.stored_generation();
    const EditStep step = remove_entries(*stored, removed);
    cache.stored_edited(step, false);
    EXPECT_NE(cache.stored_generation(), generation);
    expect_fresh();
    EXPECT_EQ(cache.refresh(stored, {}, {}, sort).totals(), (Totals{30'000, 30'000}));
    // The same step is run backwards and then forwards on the list without an EditHistory. The
    // flag passed to stored_edited() must match the direction just taken.
    undo_step(*stored, step);
    cache.stored_edited(step, true);
    expect_fresh();
    redo_step(*stored, step);
    cache.stored_edited(step, false);
    expect_fresh();
}

// Counts and lengths past 65535 need more than one pass of the radix sort.
TEST(WordTableCache, OrdersNumbersWiderThanOneRadixDigit) {
    WordList words;
    // 65537 is 65536 + 1, so its low 16 bits hold just 1. Sorted by those alone, the count of x
    // would fall below the 2 of "zz", and so would the length of the long word.
    for (int i = 0; i < 65537; ++i) words.push_back("x");
    words.push_back(std::string(65537, 'y'));
    for (int i = 0; i < 2; ++i) words.push_back("zz");
    const auto stored = std::make_shared<const WordList>(std::move(words));
    WordTableCache cache;
    for (const SortState& sort : {SortState{SortColumn::Count, SortOrder::Asc},
                                  SortState{SortColumn::Length, SortOrder::Desc}}) {
        expect_same_as_pipeline(cache, stored, {}, {}, sort);
    }
}

// An edit hands in a new list; one of the same size must not be mistaken for the old one.
TEST(WordTableCache, NewListOfTheSameSizeIsCountedAfresh) {
    const auto before = std::make_shared<const WordList>(WordList{"ab", "cd", "ab"});
    const auto after = std::make_shared<const WordList>(replace_word(*before, "ab", "ba"));
    WordTableCache cache;
    cache.refresh(before, {}, {}, {});
    EXPECT_EQ(lines_of(cache.refresh(after, {}, {}, {})), (Lines{"ba|2|2", "cd|2|1"}));
    // Going back to the first list must work as well: it was counted before, but the cache has
    // served another list since.
    EXPECT_EQ(lines_of(cache.refresh(before, {}, {}, {})), (Lines{"ab|2|2", "cd|2|1"}));
}

TEST(WordTableCache, WordSortKeysOrderLikeTheWordComparison) {
    WordGenerator g(7);
    for (int i = 0; i < 20000; ++i) {
        const std::string a = g.word(4);
        // Half the pairs share a prefix, so the decisive character comes late or not at all.
        const std::string b = g.below(2) == 0 ? g.word(4) : a + g.word(2);
        // Swaps the pair half the time, so that the longer word also comes first. When the added
        // part is empty both words are equal, and both comparisons must then give 0.
        const std::string first = g.below(2) == 0 ? a : b;
        const std::string second = first == a ? b : a;
        SCOPED_TRACE(first + " vs " + second);
        const int by_key = word_sort_key(first).compare(word_sort_key(second));
        const int by_comparison = cmp_items_words(first, second);
        // Only the sign of a comparison has a meaning, so both results are reduced to -1, 0 or 1
        // before they are compared.
        ASSERT_EQ((by_key > 0) - (by_key < 0), (by_comparison > 0) - (by_comparison < 0));
    }
}

TEST(WordTableCache, WorkingListFollowsTheAlterationOptions) {
    WordTableCache cache;
    EXPECT_EQ(cache.working_list(), nullptr);
    EXPECT_EQ(cache.working_size(), 0u);
    const auto stored = std::make_shared<const WordList>(WordList{"B", "a", "", "b", "A-1", "a"});
    for (const AlterOptions& alter : kAlterations) {
        SCOPED_TRACE(describe(alter, {}, {}));
        // The search and the filter are set to hide rows of the table; the working list must still
        // hold every altered entry, since it depends on the alterations alone.
        cache.refresh(stored, alter, {"x", false, false, CategoryFilter::Alpha}, {});
        ASSERT_NE(cache.working_list(), nullptr);
        EXPECT_EQ(*cache.working_list(), alter_temp_tessary(*stored, alter));
    }
    cache.refresh(stored, {}, {}, {});
    EXPECT_EQ(cache.working_list(), stored);  // shared, not copied
}

TEST(WordTableCache, DoesNotKeepTheStoredListAlive) {
    WordTableCache cache;
    auto stored = std::make_shared<const WordList>(WordList{"b", "a", "b"});
    // A weak pointer does not count as an owner, so it expires on reset() only if the cache holds
    // no shared pointer to the list. The table from the refresh is gone by then, as it was never
    // stored.
    const std::weak_ptr<const WordList> watch = stored;
    cache.refresh(stored, {}, {}, {SortColumn::Word, SortOrder::Asc});
    stored.reset();
    EXPECT_TRUE(watch.expired());
    // Whatever address the next list gets, it is counted afresh.
    stored = std::make_shared<const WordList>(WordList{"c", "c"});
    EXPECT_EQ(lines_of(cache.refresh(stored, {}, {}, {})), (Lines{"c|1|2"}));
}

TEST(WordTableCache, NullStoredListIsEmpty) {
    WordTableCache cache;
    // A search text is set as well, so a null list has to work with a search active and not just
    // with the default view.
    const WordTable table =
        cache.refresh(nullptr, {}, {"a", false, false, CategoryFilter::All}, {});
    EXPECT_EQ(table.row_count(), 0u);
    EXPECT_EQ(table.totals(), (Totals{0, 0}));
}

}  // namespace
}  // namespace tessary
