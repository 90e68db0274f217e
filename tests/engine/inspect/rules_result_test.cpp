// The rules' result on the list and on disk: Remove as one step with its undo and redo, and
// Save Result with and without dice rolls, read back; the dice's refusals.
#include "engine/inspect/rules_result.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "engine/rules/word_table.h"
#include "engine/table/word_table_cache.h"
#include "tests/engine/temp_dir.h"

namespace tessary {
namespace {

// Binary mode keeps "\r\n" as written, so line ends can be compared byte for byte. A file that
// cannot be opened reads as an empty string.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> words_of(const WordList& list) {
    return list.to_vector();
}

// A list whose table the rules cut: the prefix rule takes "sun" and "ice", the length rule
// "z".
struct Fixture {
    // "sun" is stored twice, so removing that one table word has to drop two entries. "ice" and
    // "Ice" are separate rows unless case is ignored.
    std::shared_ptr<WordList> stored = std::make_shared<WordList>(std::vector<std::string>{
        "sunny", "sun", "ice", "Ice", "z", "sun", "iceberg", "\u00E9t\u00E9", "Ant"});
    WordTableCache cache;
    WordTable table;
    RulesResult result;

    // The table has to be made first, since the rules are evaluated over its rows. It is sorted by
    // count, not by word, which matters to the test of the remaining words.
    explicit Fixture(const AlterOptions& alter = {}) {
        table = cache.refresh(stored, alter, {}, {SortColumn::Count, SortOrder::Desc});
        RuleSettings settings;
        settings.set_on(RuleKind::Length);
        settings.length_from = "2";
        settings.set_on(RuleKind::NoPrefix);
        result = evaluate_rules(table, settings);
    }
};

TEST(RulesResult, RemoveIsOneStepThatUndoAndRedoTakeBackAndApplyAgain) {
    for (const bool ignore_case : {false, true}) {
        SCOPED_TRACE(ignore_case ? "ignore case" : "as stored");
        Fixture f({.ignore_case = ignore_case});
        // A copy taken before the edit: it is what undo must bring back, and the second way of
        // removing starts from it.
        const std::vector<std::string> before = words_of(*f.stored);
        EditHistory history;
        EditStep step = remove_taken_words(*f.stored, f.table, f.result);
        // Remove on those rows removes the same entries.
        WordList by_rows(before);
        // f.table was made before the removal and has not been refreshed, so it still holds the
        // taken words and can name them for the second list.
        const WordList taken = taken_words(f.table, f.result);
        remove_entries(by_rows, taken.to_vector());
        EXPECT_EQ(words_of(*f.stored), words_of(by_rows));
        // Either way "Ice" stays: with Ignore Case the table shows "ice", which Remove takes as
        // the stored entries equal to it; without, "Ice" is no prefix of "iceberg".
        const std::vector<std::string> expected = {"sunny", "Ice", "iceberg", "\u00E9t\u00E9",
                                                   "Ant"};
        EXPECT_EQ(words_of(*f.stored), expected);
        // The cache has to hear of the step before std::move hands it to the history. The flag is
        // true for an undo and false for a first edit or a redo.
        f.cache.stored_edited(step, false);
        history.record(std::move(step));
        EXPECT_TRUE(history.unsaved());
        // undo changes the stored list and gives back the step, which then goes to the cache, so
        // that list and cache move together. Being back at the start, the history reports nothing
        // unsaved.
        f.cache.stored_edited(*history.undo(*f.stored), true);
        EXPECT_EQ(words_of(*f.stored), before);
        EXPECT_FALSE(history.unsaved());
        f.cache.stored_edited(*history.redo(*f.stored), false);
        EXPECT_EQ(words_of(*f.stored), expected);
        // The table after the edit is what a fresh count gives.
        const WordTable after = f.cache.refresh(f.stored, {.ignore_case = ignore_case}, {},
                                                {SortColumn::Count, SortOrder::Desc});
        // A new cache has seen none of the three edits, so a count that the old one carried over
        // wrongly shows up as a difference.
        WordTableCache fresh;
        EXPECT_EQ(after.to_counter(), fresh
                                          .refresh(f.stored, {.ignore_case = ignore_case}, {},
                                                   {SortColumn::Count, SortOrder::Desc})
                                          .to_counter());
    }
}

TEST(RulesResult, TheRemainingWordsComeInTheWordOrder) {
    Fixture f;
    const std::vector<std::string> expected = {"Ant", "Ice", "iceberg", "sunny", "\u00E9t\u00E9"};
    // The last argument says whether the rows already stand in the Word order. This table is
    // sorted by count, so it is false and the words have to be put in order.
    EXPECT_EQ(words_of(remaining_words(f.table, f.result, 2, false)), expected);
    // A table in the Word order gives them as its rows stand.
    const WordTable by_word = f.cache.refresh(f.stored, {}, {}, {SortColumn::Word, SortOrder::Asc});
    // The same rules as in the fixture, evaluated again because f.result was made from the table
    // sorted by count and the rows stand differently here.
    RuleSettings settings;
    settings.set_on(RuleKind::Length);
    settings.length_from = "2";
    settings.set_on(RuleKind::NoPrefix);
    const RulesResult result = evaluate_rules(by_word, settings, {.rows_in_word_order = true});
    EXPECT_EQ(words_of(remaining_words(by_word, result, 1, true)), expected);
}

TEST(RulesResult, SavedResultReadsBackWithAndWithoutDice) {
    const TempDir dir;
    // The comma and the quote are characters that CSV has to escape, and "été" checks UTF-8. Four
    // words are also 2^2, so the same list fits two-sided dice below.
    const WordList words(std::vector<std::string>{"a,b", "\u00E9t\u00E9", "quote\"d", "z"});
    const std::string plain = dir.file("plain.csv");
    ASSERT_EQ(save_rules_result(plain, words, std::nullopt), SaveOutcome::Saved);
    EXPECT_EQ(words_of(read_safe_words_tessary(plain, {}).words), words_of(words));

    const std::string rolls = dir.file("dice.txt");
    ASSERT_EQ(save_rules_result(rolls, words, 2), SaveOutcome::Saved);
    // Four words on two sides need two rolls each, with the last roll changing fastest. Roll and
    // word are parted by a tab, and the comma and the quote are written as they are, without CSV
    // quoting.
    EXPECT_EQ(file_bytes(rolls), "11\ta,b\r\n12\t\u00E9t\u00E9\r\n21\tquote\"d\r\n22\tz\r\n");

    // 216 is 6^3, so each word gets three rolls: its index in base 6 with 1 added to each digit.
    // Index 36 is 100 in base 6, hence 211, and index 215 is 555, hence 666.
    WordList many;
    for (int i = 0; i < 216; ++i) many.push_back("w" + std::to_string(i));
    // Saves to the path of the four-word file; the line count and first line below show that the
    // old content was replaced, not added to.
    ASSERT_EQ(save_rules_result(rolls, many, 6), SaveOutcome::Saved);
    // getline splits at "\n" only, so each line keeps its "\r", and the line break at the end of
    // the file adds no empty line to the count.
    std::istringstream lines(file_bytes(rolls));
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    ASSERT_EQ(all.size(), 216u);
    EXPECT_EQ(all.front(), "111\tw0\r");
    EXPECT_EQ(all[6], "121\tw6\r");
    EXPECT_EQ(all[36], "211\tw36\r");
    EXPECT_EQ(all.back(), "666\tw215\r");
}

TEST(RulesResult, RefusedSavesWriteNothing) {
    const TempDir dir;
    const std::string path = dir.file("out.txt");
    const WordList three(std::vector<std::string>{"a", "b", "c"});
    // An empty list is refused even without dice. Three words are no power of 2, and one side has
    // no power but 1, so neither fits.
    EXPECT_THROW(save_rules_result(path, WordList(), std::nullopt), ResultRefused);
    EXPECT_THROW(save_rules_result(path, three, 2), ResultRefused);
    EXPECT_THROW(save_rules_result(path, three, 1), ResultRefused);
    EXPECT_FALSE(std::filesystem::exists(path));
    // That this call throws is already checked above; it is repeated here to compare the message.
    try {
        save_rules_result(path, three, 2);
    } catch (const ResultRefused& e) {
        EXPECT_STREQ(e.what(), "The list has 3 words; dice rolls need 2 (2^1) or 4 (2^2).");
    }
}

TEST(RulesResult, DiceRefusalsGiveTheNearestPowers) {
    // No refusal means the count is a power of the sides, such as 59,049 = 9^5. Otherwise the
    // powers on both sides are named, but below 6^1 only the higher one, since a roll of zero dice
    // is not offered. One word also needs the singular.
    const std::vector<std::tuple<std::size_t, unsigned, std::optional<std::string>>> cases = {
        {7780, 6, "The list has 7,780 words; dice rolls need 7,776 (6^5) or 46,656 (6^6)."},
        {7776, 6, std::nullopt},
        {6, 6, std::nullopt},
        {1, 6, "The list has 1 word; dice rolls need 6 (6^1)."},
        {5, 6, "The list has 5 words; dice rolls need 6 (6^1)."},
        {1024, 2, std::nullopt},
        {1025, 2, "The list has 1,025 words; dice rolls need 1,024 (2^10) or 2,048 (2^11)."},
        {59049, 9, std::nullopt},
    };
    for (const auto& [words, sides, refusal] : cases)
        EXPECT_EQ(dice_refusal(words, sides), refusal) << words;
    // Seven digits take two commas and three take none, the edge where grouping starts.
    EXPECT_EQ(with_thousands(1234567), "1,234,567");
    EXPECT_EQ(with_thousands(999), "999");
}

}  // namespace
}  // namespace tessary
