// Word table rules: alterations, search, category filter, counting, ordering, sort step, edits.
#include "engine/rules/word_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary {
namespace {

using Lines = std::vector<std::string>;

// One "word|length|count" line per row, in table order.
Lines lines_of(const WordCounter& counter) {
    Lines lines;
    for (const WordRow& row : rows_of(counter)) {
        // The word "apple" seen twice gives "apple|5|2", and an empty word seen twice gives
        // "|0|2", with nothing before the first bar.
        lines.push_back(std::string(row.word) + "|" + std::to_string(row.length) + "|" +
                        std::to_string(row.count));
    }
    return lines;
}

// Runs the stages in their fixed order: alteration, then counting and filtering, then sorting. As
// alteration comes before counting, ignoring case turns Pear and pear into one row with count 2
// rather than two rows that look the same.
WordCounter pipeline(const WordList& stored, const AlterOptions& alter, const ViewOptions& view,
                     const SortState& sort) {
    return sort_word_counter(filter_word_counter(alter_temp_tessary(stored, alter), view), sort);
}

constexpr AlterOptions kNone{};
// The flags are set by position: ignore case, remove non alpha, remove duplicates. Reordering the
// fields of AlterOptions would still compile here but would make these constants test the wrong
// option.
constexpr AlterOptions kIgnoreCase{true, false, false};
constexpr AlterOptions kNonAlpha{false, true, false};
constexpr AlterOptions kDuplicates{false, false, true};
// Relies on the default SortState having no column selected: the cases that use it expect rows in
// first-occurrence order.
constexpr SortState kUnsorted{};
constexpr SortState kWordAsc{SortColumn::Word, SortOrder::Asc};
constexpr SortState kWordDesc{SortColumn::Word, SortOrder::Desc};
constexpr SortState kLengthAsc{SortColumn::Length, SortOrder::Asc};
constexpr SortState kLengthDesc{SortColumn::Length, SortOrder::Desc};
constexpr SortState kCountAsc{SortColumn::Count, SortOrder::Asc};
constexpr SortState kCountDesc{SortColumn::Count, SortOrder::Desc};

// The category stays at All, so the search alone decides which rows remain. The two flags are easy
// to swap at a call: match_case comes first, then match_word.
ViewOptions search(std::string text, bool match_case, bool match_word) {
    return {std::move(text), match_case, match_word, CategoryFilter::All};
}

// Both search flags stay off, so that the category alone decides which rows remain.
ViewOptions category(CategoryFilter filter) {
    return {"", false, false, filter};
}

// One run of the whole pipeline. `rows` lists the expected lines in table order, so a case checks
// the order and the ties as well as the words and counts.
struct PipelineCase {
    const char* name;
    WordList stored;
    AlterOptions alter;
    ViewOptions view;
    SortState sort;
    Lines rows;
};

// Three distinct words in four occurrences. Pear and pear tie in the Word order but stay separate
// rows unless case is ignored, and Pear comes before apple so that first-occurrence order differs
// from ascending Word order.
const WordList kFruit{"Pear", "apple", "pear", "apple"};
// Holds the same accented word twice, once with a single U+00E9 and once as e plus U+0301. The
// first has length 4 and counts as Alpha, the second has length 5 and counts as NonAlpha. The two
// categories split the six words into 2 and 4, with the empty word under NonAlpha.
const WordList kCategories{"caf\u00E9", "e-mail", "x1", "", "apple", "cafe\u0301"};

// With all three options, lower-casing comes first, then the removal of non-letters, then that of
// duplicates. X-1 becomes x-1 and then x, so the following x is a duplicate. The accented word and
// CAF both become caf, and only the first stays. 9 becomes empty and is dropped. That leaves the
// rows x and caf, each with count 1.
TEST(WordTable, PipelineGivesTheRowsOfTheTable) {
    // The two Kelvin sign cases fix the order of the steps. U+212A is not an ASCII letter, so
    // remove non alpha alone drops it. With ignore case as well it is first lower-cased to a plain
    // k, survives, and is counted together with K as "k|1|2". Removing before lower-casing would
    // lose one of the two.
    const PipelineCase cases[] = {
        {"Word ascending", kFruit, kNone, {}, kWordAsc, {"apple|5|2", "Pear|4|1", "pear|4|1"}},
        {"Word descending keeps the Pear/pear tie in first-occurrence order",
         kFruit,
         kNone,
         {},
         kWordDesc,
         {"Pear|4|1", "pear|4|1", "apple|5|2"}},
        {"no column keeps first occurrence",
         kFruit,
         kNone,
         {},
         kUnsorted,
         {"Pear|4|1", "apple|5|2", "pear|4|1"}},
        {"no column ignores the direction",
         kFruit,
         kNone,
         {},
         {SortColumn::None, SortOrder::Desc},
         {"Pear|4|1", "apple|5|2", "pear|4|1"}},
        {"a column without direction is ascending",
         kFruit,
         kNone,
         {},
         {SortColumn::Word, SortOrder::None},
         {"apple|5|2", "Pear|4|1", "pear|4|1"}},
        {"ignore case merges Pear and pear",
         kFruit,
         kIgnoreCase,
         {},
         kWordAsc,
         {"apple|5|2", "pear|4|2"}},
        {"Count descending tie keeps first occurrence",
         kFruit,
         kIgnoreCase,
         {},
         kCountDesc,
         {"pear|4|2", "apple|5|2"}},
        {"Count ascending tie keeps first occurrence",
         kFruit,
         kIgnoreCase,
         {},
         kCountAsc,
         {"pear|4|2", "apple|5|2"}},
        {"b, a by Count keeps first occurrence, not the Word order",
         {"b", "a"},
         kNone,
         {},
         kCountAsc,
         {"b|1|1", "a|1|1"}},
        {"remove non alpha keeps ASCII letters only",
         {"e-mail", "123", "caf\u00E9"},
         kNonAlpha,
         {},
         kUnsorted,
         {"email|5|1", "caf|3|1"}},
        {"remove non alpha drops empty words", {"", "a", ""}, kNonAlpha, {}, kUnsorted, {"a|1|1"}},
        {"an empty word stays without the option",
         {"", "a", ""},
         kNone,
         category(CategoryFilter::NonAlpha),
         kUnsorted,
         {"|0|2"}},
        {"Kelvin sign is dropped by remove non alpha alone",
         {"\u212A", "x"},
         kNonAlpha,
         {},
         kUnsorted,
         {"x|1|1"}},
        {"Kelvin sign is lower-cased to k first",
         {"\u212A", "K"},
         {true, true, false},
         {},
         kUnsorted,
         {"k|1|2"}},
        {"combining accent is not an ASCII letter",
         {"cafe\u0301"},
         kNonAlpha,
         {},
         kUnsorted,
         {"cafe|4|1"}},
        {"remove duplicates keeps first occurrences",
         {"b", "a", "b", "B", "a"},
         kDuplicates,
         {},
         kUnsorted,
         {"b|1|1", "a|1|1", "B|1|1"}},
        {"duplicates after lower-casing",
         {"b", "a", "b", "B", "a"},
         {true, false, true},
         {},
         kUnsorted,
         {"b|1|1", "a|1|1"}},
        {"all three options",
         {"X-1", "x", "Caf\u00E9", "CAF", "9"},
         {true, true, true},
         {},
         kUnsorted,
         {"x|1|1", "caf|3|1"}},
        {"lower-casing is not folding",
         {"stra\u00DFe", "STRASSE"},
         kIgnoreCase,
         {},
         kWordAsc,
         {"strasse|7|1", "stra\u00DFe|6|1"}},
        {"dotted capital I lengthens the word",
         {"\u0130"},
         kIgnoreCase,
         {},
         kUnsorted,
         {"i\u0307|2|1"}},
        {"final sigma makes ODOS equal odos",
         {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},
         kIgnoreCase,
         {},
         kUnsorted,
         {"\u03BF\u03B4\u03BF\u03C2|4|2"}},
        {"length counts code points, not bytes",
         {"abcd", "\u00E9\u00E9\u00E9", "\U0001D538\U0001D538"},
         kNone,
         {},
         kLengthAsc,
         {"\U0001D538\U0001D538|2|1", "\u00E9\u00E9\u00E9|3|1", "abcd|4|1"}},
        {"Length descending keeps ties in first-occurrence order",
         {"bb", "a", "cc", "d", "eee"},
         kNone,
         {},
         kLengthDesc,
         {"eee|3|1", "bb|2|1", "cc|2|1", "a|1|1", "d|1|1"}},
        {"search any case, part of word",
         {"apple", "Grape", "pear"},
         kNone,
         search("AP", false, false),
         kUnsorted,
         {"apple|5|1", "Grape|5|1"}},
        {"search any case, whole word",
         {"apple", "Grape", "pear"},
         kNone,
         search("AP", false, true),
         kUnsorted,
         {}},
        {"search exact case, part of word",
         {"apple", "Grape", "pear"},
         kNone,
         search("AP", true, false),
         kUnsorted,
         {}},
        {"search exact case finds lower case part",
         {"apple", "Grape", "pear"},
         kNone,
         search("ap", true, false),
         kUnsorted,
         {"apple|5|1", "Grape|5|1"}},
        {"search whole word any case",
         {"apple", "Apple", "apples"},
         kNone,
         search("APPLE", false, true),
         kUnsorted,
         {"apple|5|1", "Apple|5|1"}},
        {"search whole word exact case",
         {"apple", "Apple", "apples"},
         kNone,
         search("Apple", true, true),
         kUnsorted,
         {"Apple|5|1"}},
        {"a space searches words with a space",
         {"a b", " ", "ab", "  "},
         kNone,
         search(" ", false, false),
         kUnsorted,
         {"a b|3|1", " |1|1", "  |2|1"}},
        {"a space as whole word",
         {"a b", " ", "ab", "  "},
         kNone,
         search(" ", false, true),
         kUnsorted,
         {" |1|1"}},
        {"a lone capital sigma searches the ordinary small sigma",
         {"\u039F\u0394\u039F\u03A3", "\u03C3\u03B1"},
         kNone,
         search("\u03A3", false, false),
         kUnsorted,
         {"\u03C3\u03B1|2|1"}},
        {"search counts occurrences",
         {"ab", "ab", "b", "c"},
         kNone,
         search("b", false, false),
         kUnsorted,
         {"ab|2|2", "b|1|1"}},
        {"alpha keeps letters-only words",
         kCategories,
         kNone,
         category(CategoryFilter::Alpha),
         kUnsorted,
         {"caf\u00E9|4|1", "apple|5|1"}},
        {"non alpha keeps every other word",
         kCategories,
         kNone,
         category(CategoryFilter::NonAlpha),
         kUnsorted,
         {"e-mail|6|1", "x1|2|1", "|0|1", "cafe\u0301|5|1"}},
        {"search and category together",
         {"apple", "apple1", "Apple"},
         kNone,
         {"apple", false, false, CategoryFilter::Alpha},
         kUnsorted,
         {"apple|5|1", "Apple|5|1"}},
        {"empty list", {}, kNone, {}, kWordAsc, {}},
    };
    for (const PipelineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole list, so a missing, extra or misplaced row fails the case. The check
        // does not stop the loop, and the remaining cases still run.
        EXPECT_EQ(lines_of(pipeline(c.stored, c.alter, c.view, c.sort)), c.rows);
    }
}

// The first number counts rows, the second sums their counts. The fruit list gives 3 and 4.
// Ignoring case merges two rows but loses no occurrence, giving 2 and 4, while removing duplicates
// keeps the rows and drops an occurrence, giving 3 and 3.
TEST(WordTable, TotalsCountPairsAndOccurrences) {
    EXPECT_EQ(totals_of(pipeline(kFruit, kNone, {}, kWordAsc)), (Totals{3, 4}));
    EXPECT_EQ(totals_of(pipeline(kFruit, kIgnoreCase, {}, kWordAsc)), (Totals{2, 4}));
    EXPECT_EQ(totals_of(pipeline(kFruit, kDuplicates, {}, kWordAsc)), (Totals{3, 3}));
    // An exact-case p is found in apple, which occurs twice, and in pear, but not in Pear with its
    // capital. That makes 2 rows and 3 occurrences, so the totals follow the filtered rows and not
    // the stored list.
    EXPECT_EQ(totals_of(pipeline(kFruit, kNone, search("p", true, false), kUnsorted)),
              (Totals{2, 3}));
    // An empty counter has totals of zero.
    EXPECT_EQ(totals_of({}), (Totals{0, 0}));
}

// Checks the altered list itself, before counting, where repeated words are still separate
// entries. Without options the list comes back equal to the stored one, empty word included.
TEST(WordTable, AlterationKeepsTheWorkingListOrder) {
    const WordList stored{"B", "a", "", "b", "A-1", "a"};
    EXPECT_EQ(alter_temp_tessary(stored, kNone), stored);
    EXPECT_EQ(alter_temp_tessary(stored, kIgnoreCase), (WordList{"b", "a", "", "b", "a-1", "a"}));
    // A-1 loses two characters and stays as A, while the empty word goes. Case is untouched, so B
    // and b both remain.
    EXPECT_EQ(alter_temp_tessary(stored, kNonAlpha), (WordList{"B", "a", "b", "A", "a"}));
    // Duplicates are found by exact spelling: only the second a goes, and the empty word stays
    // because it occurs once.
    EXPECT_EQ(alter_temp_tessary(stored, kDuplicates), (WordList{"B", "a", "", "b", "A-1"}));
    // Here B and b become equal, and A-1 turns into a second a, so six entries shrink to b and a
    // in the order they first occur.
    EXPECT_EQ(alter_temp_tessary(stored, {true, true, true}), (WordList{"b", "a"}));
}

struct Comparison {
    std::string a;
    std::string b;
    int expected;  // exact where the rule gives a number, otherwise its sign is what counts
};

int sign(int value) {
    return (value > 0) - (value < 0);
}

// Characters are compared after lower-casing, and one that is not alphanumeric goes before one
// that is, whatever their code points: the emoji in the first of its pair has the larger code
// point, yet the result is -1. Within the same class the result is the difference of the code
// points, as in 0x301 - '-' for two non-alphanumerics.
TEST(WordTable, WordComparisonPutsNonAlphanumericsFirst) {
    // When one word is the start of the other, the result is the difference in length: abc against
    // a gives 3 - 1 = 2. Length is that of the lower-cased form, so U+0130, which becomes i plus
    // U+0307, against i gives 2 - 1 = 1. Superscript two counts as alphanumeric: it sorts after a
    // full stop, and against b it gives 0xB2 - 'b'.
    const Comparison cases[] = {
        {"a-b", "ab", -1},
        {"ab", "a-b", 1},
        {"ab", "abc", -1},
        {"abc", "a", 2},
        {"b1", "B2", '1' - '2'},
        {"Zeta", "alpha", 'z' - 'a'},
        {" x", "a", -1},
        {"Pear", "pear", 0},
        {"", "", 0},
        {"", "a", -1},
        {"1", "a", '1' - 'a'},
        {"stra\u00DFe", "STRASSE", 0xDF - 's'},
        {"\u00E9", "z", 0xE9 - 'z'},
        {"e\u0301", "ea", -1},
        {"e\u0301", "e-", 0x301 - '-'},
        {"a\u00B2", "a.", 1},
        {"a\u00B2", "ab", 0xB2 - 'b'},
        {"\u0130", "i", 1},
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2", 0},
        {"\u212A", "k", 0},
        {"a\U0001F600", "a\u00E9", -1},
        {"\U0001D538", "\u00E9", 0x1D538 - 0xE9},
    };
    for (const Comparison& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        // Checks the exact number, so a change that keeps the order but returns another value
        // fails here.
        EXPECT_EQ(cmp_items_words(c.a, c.b), c.expected);
        // Swapping the words must turn the sign around, and a tie must stay a tie. A sort needs
        // this, since it may ask for a pair either way round.
        EXPECT_EQ(sign(cmp_items_words(c.b, c.a)), -sign(c.expected));
    }
}

// `previous` is the column that was selected before the click, which is None for the first click
// on an unsorted table and the clicked column itself when only the direction changes.
struct Step {
    SortState current;
    SortColumn clicked;
    SortState next;
    SortColumn previous;
};

TEST(WordTable, SortStepTogglesTheSameColumnAndStartsOthersAscending) {
    // Clicking the same column switches between ascending and descending and does not return to
    // the unsorted state. Another column starts ascending even when the old one was descending, so
    // the old direction is not carried over.
    const Step steps[] = {
        {kUnsorted, SortColumn::Word, kWordAsc, SortColumn::None},
        {kWordAsc, SortColumn::Word, kWordDesc, SortColumn::Word},
        {kWordDesc, SortColumn::Word, kWordAsc, SortColumn::Word},
        {kWordAsc, SortColumn::Count, kCountAsc, SortColumn::Word},
        {kWordDesc, SortColumn::Count, kCountAsc, SortColumn::Word},
        {kCountDesc, SortColumn::Length, kLengthAsc, SortColumn::Count},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(s.current.selected_col) << "/"
                                        << static_cast<int>(s.current.sorting_order) << " click "
                                        << static_cast<int>(s.clicked));
        const SortStep step = sort_step(s.current, s.clicked);
        EXPECT_EQ(step.state, s.next);
        EXPECT_EQ(step.previous_col, s.previous);
    }
}

// The loop leaves out SortColumn::None and covers the three columns a user can sort by.
TEST(WordTable, ColumnNamesRoundTrip) {
    for (SortColumn c : {SortColumn::Word, SortColumn::Length, SortColumn::Count}) {
        EXPECT_EQ(column_from_name(column_name(c)), c);
    }
    // The loop would also pass if both functions agreed on a different spelling, so one name is
    // fixed here as text.
    EXPECT_EQ(column_name(SortColumn::Count), "Count");
    // Names match with their exact case. An unknown or empty name gives no value at all, which a
    // caller can tell apart from SortColumn::None.
    EXPECT_EQ(column_from_name("word"), std::nullopt);
    EXPECT_EQ(column_from_name(""), std::nullopt);
}

// Apple differs from apple only by case and apples contains it, so both show that an edit touches
// exact matches alone.
TEST(WordTable, EditsMatchWholeWordsExactly) {
    const WordList stored{"apple", "Apple", "pear", "apple", "apples"};
    // Adds at the end even though the word is already in the list twice, as the stored list keeps
    // repeated words.
    EXPECT_EQ(append_word(stored, "apple"),
              (WordList{"apple", "Apple", "pear", "apple", "apples", "apple"}));
    // Removes both occurrences, not just the first. A word that is not in the list leaves it equal
    // to what it was.
    EXPECT_EQ(remove_word(stored, "apple"), (WordList{"Apple", "pear", "apples"}));
    EXPECT_EQ(remove_word(stored, "plum"), stored);
    // Each match is replaced where it stands, so the positions of the other words do not shift.
    EXPECT_EQ(replace_word(stored, "apple", "plum"),
              (WordList{"plum", "Apple", "pear", "plum", "apples"}));
    // Replacing by an empty word leaves an empty entry in its place: the list still has five
    // entries, unlike after a removal.
    EXPECT_EQ(replace_word(stored, "pear", ""),
              (WordList{"apple", "Apple", "", "apple", "apples"}));
    EXPECT_EQ(stored.size(), 5u);  // edits give new lists
}

// A word has to pass both the search and the category. X finds x1 in any case, so the category
// decides there: the digit makes it NonAlpha.
TEST(WordTable, PassesViewAppliesSearchThenCategory) {
    EXPECT_TRUE(passes_view("Grape", search("AP", false, false)));
    EXPECT_FALSE(passes_view("Grape", search("AP", true, false)));
    EXPECT_TRUE(passes_view("x1", {"X", false, false, CategoryFilter::NonAlpha}));
    EXPECT_FALSE(passes_view("x1", {"X", false, false, CategoryFilter::Alpha}));
    // The opposite case: x consists of letters only and fits the category, but the search for y
    // does not find it.
    EXPECT_FALSE(passes_view("x", {"y", false, false, CategoryFilter::Alpha}));
}

}  // namespace
}  // namespace tessary
