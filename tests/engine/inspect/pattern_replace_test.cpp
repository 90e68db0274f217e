// Replace by pattern: the preview and the edit against plain code that replaces each shown
// word and then each stored entry one by one with ICU's own RegexMatcher, on random tables.
#include "engine/inspect/pattern_replace.h"
#include "tests/engine/inspect/plain_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/file/csv_format.h"
#include "engine/rules/word_table.h"
#include "engine/support/memory_budget.h"
#include "engine/table/word_table_cache.h"

namespace tessary {
namespace {

// Runs a replace by pattern through its whole path: a cache turns the stored list into a table,
// preview_replace lists the changed rows with their results, and apply_replace edits the list and
// returns a step that can be undone. The random tests compare the preview, and one of them also
// the edited list, with the plain reference. The smaller tests pin down removal, refusal,
// time-out, cancelling and lack of memory. The cache has to be told of each edit before it is
// refreshed again, and a preview belongs to the table it was made from.
std::vector<std::string> entries_of(const WordList& list) {
    return {list.begin(), list.end()};
}

// Puts word and count of each row in one string, in table order, so comparing two results checks
// words, counts and sort order together.
std::vector<std::string> lines_of(const WordTable& table) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < table.row_count(); ++i)
        lines.push_back(std::string(table.word(i)) + "|" + std::to_string(table.count(i)));
    return lines;
}

// rows and results run in parallel: results[k] replaces the word in table row rows[k]. The vectors
// are compared in order, so the reference must list its words in the same order. An empty
// first_refused stands for no refusal.
void expect_preview(const ReplacePreview& got, const WordTable& table, const PlainPreview& want) {
    std::vector<std::string> words;
    std::vector<std::string> results;
    for (std::size_t k = 0; k < got.rows.size(); ++k) {
        words.emplace_back(table.word(got.rows[k]));
        results.emplace_back(got.results[k]);
    }
    EXPECT_EQ(words, want.words);
    EXPECT_EQ(results, want.results);
    EXPECT_EQ(got.changed_occurrences, want.occurrences);
    EXPECT_EQ(got.emptied_words, want.emptied);
    EXPECT_EQ(got.emptied_occurrences, want.emptied_occurrences);
    EXPECT_EQ(got.merging_words, want.merging);
    EXPECT_EQ(got.refusal ? got.refusal->word : std::string(), want.first_refused);
}

// The pieces are picked to meet the patterns below: case pairs, "ae" beside "ä", both small
// sigmas, single and double spaces, curly and straight quotes. The emoji is two units in UTF-16
// but one character to ".", so a swap must move it whole.
const std::vector<std::string> kPieces = {"a", "b", "A", "B", "ae", "ä", "Ä", "s",  "S",
                                          "σ", "Σ", "ς", "ß", "1",  "7", " ", "  ", "’",
                                          "‘", "'", "-", "é", "É",  "😀", "x"};

// Draws from just 40 words of one to four pieces, so 300 entries repeat words often and a result
// has a fair chance of being a word already in the list. The list is returned non-const because
// the tests edit it.
std::shared_ptr<WordList> random_list(std::mt19937& random, std::size_t entries) {
    std::vector<std::string> vocabulary;
    for (int w = 0; w < 40; ++w) {
        std::string word;
        const int pieces = 1 + static_cast<int>(random() % 4);
        for (int p = 0; p < pieces; ++p) word += kPieces[random() % kPieces.size()];
        vocabulary.push_back(word);
    }
    auto list = std::make_shared<WordList>();
    for (std::size_t i = 0; i < entries; ++i)
        list->push_back(vocabulary[random() % vocabulary.size()]);
    return list;
}

// The replacement follows ICU's rules: $1 inserts a group and a backslash makes the next character
// literal. match_case set to false ignores case in the pattern.
struct PatternCase {
    const char* pattern;
    const char* replacement;
    bool match_case;
};

// In the first case "ae" becomes "[ea]" and a lone "a" becomes "[a]", since a group that took no
// part adds nothing. "x*" also matches between characters, so "ab" becomes "-a-b-".
const PatternCase kPatterns[] = {
    {"(a)(e)?", "[$2$1]", false},  // groups, one of them optional
    {"^a|s$", "", true},           // anchors, empty results
    {"ä", "ae", false},            // case, a longer result
    {"ae", "ä", true},             // merges with existing words
    {"x*", "-", true},             // empty matches everywhere
    {"\\d", "", false},            // classes, emptied words
    {"^\\s+|\\s+$", "", true},     // trim spaces
    {"[‘’]", "'", true},           // straighten quotes
    {"^.*$", "", true},            // every word empty
    {"σ|ς", "Σ", false},           // Greek case
    {"^[^ ]* ", "", true},         // through the first space
    {"(.)(.)", "$2$1", true},      // swaps: a result may be another changed word
    {"b", "\\$", false},           // a quoted character
    {"^a$|b", "", false},          // "a" goes, and "ab" becomes "a"
};

TEST(PatternReplace, PreviewAndEditMatchThePlainReplaceOnRandomTables) {
    std::mt19937 random(31);
    const AlterOptions alterations[] = {{},
                                        {.ignore_case = true},
                                        {.remove_duplicates = true},
                                        {.ignore_case = true, .remove_non_alpha = true}};
    const char* searches[] = {"", "a", "Σ", " "};
    int round = 0;
    for (const PatternCase& c : kPatterns) {
        for (const AlterOptions& alter : alterations) {
            // A new list for each round, because the edit below changes it; before keeps a copy
            // for the reference and the undo check.
            const std::shared_ptr<WordList> stored = random_list(random, 300);
            const std::vector<std::string> before = entries_of(*stored);
            ViewOptions view;
            // round goes up once per alteration and both arrays have four entries, so an
            // alteration meets the same search under each pattern: ignore_case alone goes with
            // "a", remove_duplicates with "Σ". Changing the length of either array changes the
            // pairs.
            view.search_text = searches[round++ % 4];
            const SortState sort{SortColumn::Count, SortOrder::Desc};
            SCOPED_TRACE(std::string(c.pattern) + " -> " + c.replacement + " search '" +
                         view.search_text + "' alter " + std::to_string(alter.ignore_case) +
                         std::to_string(alter.remove_non_alpha) +
                         std::to_string(alter.remove_duplicates));
            PlainReplace plain(c.pattern, c.replacement, c.match_case);
            // Must be computed before apply_replace, since it reads the stored list as it is now.
            const PlainPreview want = plain_preview(*stored, alter, view, plain);

            WordTableCache cache;
            const WordTable table = cache.refresh(stored, alter, view, sort);
            const WordPattern pattern(c.pattern, c.match_case);
            const ReplacePreview preview = preview_replace(table, pattern, c.replacement);
            expect_preview(preview, table, want);

            EditHistory history;
            EditStep step = apply_replace(*stored, table, preview);
            // The cache reads the step before it is moved into the history; after the move its
            // content can't be relied on. The flag is false for an edit or a redo and true for an
            // undo.
            cache.stored_edited(step, false);
            history.record(std::move(step));
            // Works on the copy, as the stored list already holds the edited entries.
            const std::vector<std::string> after = plain_apply(before, want);
            ASSERT_EQ(entries_of(*stored), after);
            // Counts the list from nothing in a new cache. The long-lived cache was told of the
            // step instead, and must show the same rows. The lambda reads the list at the time of
            // the call, so it serves after the edit, the undo and the redo.
            const auto fresh = [&] {
                WordTableCache other;
                return lines_of(other.refresh(stored, alter, view, sort));
            };
            EXPECT_EQ(lines_of(cache.refresh(stored, alter, view, sort)), fresh());

            // One step takes all of it back, and gives it again.
            cache.stored_edited(*history.undo(*stored), true);
            ASSERT_EQ(entries_of(*stored), before);
            // Many entries may have changed, yet a single undo leaves nothing more to take back.
            EXPECT_FALSE(history.can_undo());
            EXPECT_EQ(lines_of(cache.refresh(stored, alter, view, sort)), fresh());
            cache.stored_edited(*history.redo(*stored), false);
            ASSERT_EQ(entries_of(*stored), after);
            EXPECT_EQ(lines_of(cache.refresh(stored, alter, view, sort)), fresh());
        }
    }
}

// Results must come from the words as they stood before the replace. Working word by word, "ab"
// could become "a" first and then be removed along with the old "a" entries.
TEST(PatternReplace, ARemovedWordIsNotTakenFromTheWordsThatBecomeIt) {
    auto stored = std::make_shared<WordList>();
    for (const char* word : {"a", "ab", "c", "a", "bb", "ab"}) stored->push_back(word);
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, {}, {}, {});
    const ReplacePreview preview = preview_replace(table, WordPattern("^a$|b", true), "");
    EXPECT_EQ(preview.changed_words(), 3u);
    // "a" and "ab" occur twice and "bb" once, which makes 5; "c" has no match.
    EXPECT_EQ(preview.changed_occurrences, 5u);
    EXPECT_EQ(preview.emptied_words, 2u);  // "a" and "bb"
    EXPECT_EQ(preview.merging_words, 0u);  // "ab" becomes "a", which goes
    EditStep step = apply_replace(*stored, table, preview);
    // Of the six entries, both "a" and the "bb" go, while each "ab" stays in its place as "a"
    // around the untouched "c".
    EXPECT_EQ(entries_of(*stored), (std::vector<std::string>{"a", "c", "a"}));
    // Undo has to put the removed entries back at their old positions, not just restore the
    // changed text.
    undo_step(*stored, step);
    EXPECT_EQ(entries_of(*stored), (std::vector<std::string>{"a", "ab", "c", "a", "bb", "ab"}));
}

TEST(PatternReplace, ALargeTableInPartsGivesTheSamePreview) {
    std::mt19937 random(7);
    auto stored = std::make_shared<WordList>();
    // The pattern needs two digits at the end, so mainly words whose last piece is "1" or "7"
    // match: "a" + "12" + "7" is "a127" and becomes "a172". That is about 2 in 25 of the entries,
    // well above the 1000 asked for below.
    for (int i = 0; i < 60000; ++i)
        stored->push_back(kPieces[random() % kPieces.size()] + std::to_string(i % 30000) +
                          kPieces[random() % kPieces.size()]);
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, {}, {}, {});
    PlainReplace plain("(\\d)(\\d)$", "$2$1", true);
    const PlainPreview want = plain_preview(*stored, {}, {}, plain);
    const ReplacePreview preview = preview_replace(table, WordPattern("(\\d)(\\d)$", true), "$2$1");
    // Makes sure the comparison covers many changed words and does not pass on a nearly empty
    // preview.
    ASSERT_GT(want.words.size(), 1000u);
    expect_preview(preview, table, want);
}

TEST(PatternReplace, AResultTheListCannotHoldRefusesTheWholeReplace) {
    // As a replacement for the "o" in "bo" this gives max_field_chars + 1 characters, one too
    // many. For the word "o" alone, at the end of the test, it gives exactly the limit.
    const std::string long_text(max_field_chars, 'x');
    struct Refusal {
        const char* pattern;
        // A std::string and not a C string, because the first case is a lone NUL, which would end
        // a C string at length 0.
        std::string replacement;
        RefusedResult reason;
    };
    const Refusal kRefusals[] = {
        {"o", std::string("\0", 1), RefusedResult::Nul}, {"o", "\t", RefusedResult::Tab},
        {"o", "\r", RefusedResult::CarriageReturn},      {"o", "\n", RefusedResult::LineFeed},
        {"o", long_text, RefusedResult::TooLong},
    };
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(static_cast<int>(r.reason));
        // "bo" is refused; "zo" comes later in the Word order and "cat" does not change.
        auto stored = std::make_shared<WordList>();
        for (const char* word : {"zo", "cat", "bo", "zo"}) stored->push_back(word);
        WordTableCache cache;
        const WordTable table = cache.refresh(stored, {}, {}, {});
        const ReplacePreview preview =
            preview_replace(table, WordPattern(r.pattern, true), r.replacement);
        ASSERT_TRUE(preview.refusal);
        EXPECT_EQ(preview.refusal->word, "bo");
        EXPECT_EQ(preview.refusal->reason, r.reason);
        EXPECT_NE(refusal_message(*preview.refusal).find("\"bo\""), std::string::npos);
        // A refused preview must not be applied even in part: the call throws and the list keeps
        // its entries, including "cat", which the pattern does not touch.
        EXPECT_THROW(apply_replace(*stored, table, preview), std::logic_error);
        EXPECT_EQ(entries_of(*stored), (std::vector<std::string>{"zo", "cat", "bo", "zo"}));
    }
    // Exactly the longest word the reader accepts is not refused.
    auto stored = std::make_shared<WordList>();
    stored->push_back("o");
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, {}, {}, {});
    EXPECT_FALSE(preview_replace(table, WordPattern("o", true), long_text).refusal);
}

TEST(PatternReplace, ARunawayPatternStopsThePreview) {
    auto stored = std::make_shared<WordList>();
    stored->push_back("short");
    // The final "b" keeps "$" from matching after the run, and 40 letters can be split among the
    // repeats of (a+)+ in 2^39 ways, so a backtracking matcher can't finish in useful time.
    // "short" has no "a" and fails at once.
    stored->push_back(std::string(40, 'a') + "b");
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, {}, {}, {});
    EXPECT_THROW(preview_replace(table, WordPattern("(a+)+$", true, 1), "x"), PatternTimedOut);
}

TEST(PatternReplace, AStalePreviewGivesUp) {
    auto stored = std::make_shared<WordList>();
    for (int i = 0; i < 100; ++i) stored->push_back("w" + std::to_string(i));
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, {}, {}, {});
    // Set before the call, so the preview finds itself stale from the start. All 100 words would
    // match, so empty rows can only come from giving up.
    const std::atomic<bool> stale{true};
    EXPECT_TRUE(preview_replace(table, WordPattern("w", true), "v", &stale).rows.empty());
}

TEST(PatternReplace, APreviewThatWouldNotFitIsRefusedBeforeItStarts) {
    auto stored = std::make_shared<WordList>();
    for (int i = 0; i < 100; ++i) stored->push_back("w" + std::to_string(i));
    WordTableCache cache;
    const WordTable table = cache.refresh(stored, {}, {}, {});
    // The probe is shared by the whole program, so it has to be reset before the next preview here
    // and before any later test. EXPECT_THROW does not leave the test on failure, so the reset is
    // reached either way.
    set_memory_probe([] { return MemoryReadings{.system_available = 1000, .group_room = {}}; });
    EXPECT_THROW(preview_replace(table, WordPattern("w", true), "v"), NotEnoughMemory);
    set_memory_probe({});
    // The same table and pattern succeed once the probe is reset, which shows that memory alone
    // caused the refusal.
    EXPECT_EQ(preview_replace(table, WordPattern("w", true), "v").rows.size(), 100u);
}

}  // namespace
}  // namespace tessary
