// The rules against a plain reference: every rule, and random sets of them, on small random
// tables of hard characters narrowed by searches and alterations; the priority order by
// cmp_items_words, every pair for the prefix, suffix, slip and unique-prefix rules, ICU's C++
// regular expressions for the patterns. Then the fields' errors and the passphrase figures.
#include "engine/inspect/list_rules.h"

#include "tests/engine/inspect/plain_rules.h"

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/rules/word_table.h"
#include "engine/support/memory_budget.h"
#include "engine/table/word_table_cache.h"

namespace tessary {
namespace {

using plain::plain_rules;
using plain::PlainResult;

// --- Random tables and rules ---

const std::vector<std::string> kPieces = {"a",
                                          "b",
                                          "e",
                                          "A",
                                          "E",
                                          "s",
                                          "-",
                                          "1",
                                          "\u00E9" /* é */,
                                          "e\u0301" /* e + acute */,
                                          "\u0301",
                                          "\u00C9" /* É */,
                                          "\u03C3" /* σ */,
                                          "\u03A3" /* Σ */,
                                          "\u4E2D" /* 中 */,
                                          "\U0001F600" /* 😀 */,
                                          "\u0130" /* İ */};

// All draws come from one seeded generator, so a test repeats exactly from run to run. Adding or
// moving a draw changes everything drawn after it.
class Maker {
public:
    explicit Maker(unsigned seed) : random_(seed) {}

    // Gives a number from 0 to n - 1. n must be at least 1, or the upper bound would wrap round.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    bool coin() { return below(2) == 0; }

    // Words that often extend, end or nearly repeat one drawn before, so every rule has work.
    std::vector<std::string> list(std::size_t words) {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < words; ++i) {
            std::string w;
            // About half the words start as a copy of an earlier one, which is what gives the
            // prefix, suffix and slip rules something to find.
            if (!list.empty() && coin()) w = list[below(list.size())];
            // An empty start gets 1 to 3 pieces, a copy 0 to 2. A copy that gets none is a plain
            // repeat, so some words have a count above 1.
            const std::size_t add = below(3) + (w.empty() ? 1 : 0);
            for (std::size_t n = 0; n < add; ++n) {
                const std::string& piece = kPieces[below(kPieces.size())];
                // Adding at the end makes the earlier word a prefix of the new one; adding in
                // front makes it a suffix.
                w = coin() ? w + piece : piece + w;
            }
            // pop_back takes off one byte, not one character: "ab" becomes "a", but "é" keeps only
            // the first of its two bytes.
            if (!w.empty() && below(4) == 0) w.pop_back();  // may leave a broken character
            list.push_back(w);
        }
        // Broken characters would make the list invalid: only whole ones are kept.
        std::erase_if(list, [](const std::string& w) {
            // ICU puts U+FFFD in place of malformed bytes. No piece contains that character, so
            // finding it means that the word is broken. The list can therefore be shorter than was
            // asked for.
            return icu::UnicodeString::fromUTF8(w).indexOf(static_cast<char16_t>(0xFFFD)) >= 0;
        });
        return list;
    }

    // Draws settings whose fields are all valid, since expect_as_plain stops on a field error.
    // Fields are filled in for rules that are off too, so a caller may switch on others
    // afterwards.
    RuleSettings rules() {
        RuleSettings s;
        // Each rule is on about one time in three, so sets range from none to several.
        for (std::size_t k = 0; k < kRuleKinds; ++k) s.on[k] = below(3) == 0;
        const std::vector<std::string> bounds = {"", "1", "2", "3"};
        // The lower bound is empty, 1 or 2; the upper one is empty half the time and otherwise 1
        // to 3.
        s.length_from = bounds[below(3)];
        s.length_to = below(2) ? "" : bounds[1 + below(3)];
        // A lower bound above the upper one is a field error, so 2 and 1 are swapped to 1 and 2.
        // The tests for empty come first because std::stoi throws on an empty string.
        if (!s.length_from.empty() && !s.length_to.empty() &&
            std::stoi(s.length_from) > std::stoi(s.length_to))
            std::swap(s.length_from, s.length_to);
        s.min_count = std::to_string(below(3));
        const std::vector<std::string> patterns = {"e",       "^a",     "s$",     "[\u00E9\u00C9]",
                                                   "\\p{Lu}", "^.{2}$", "\u03C3", "[0-9]|-"};
        // The two patterns are drawn apart and can be the same. If both rules are on with equal
        // case settings, they then take every row between them, which tests a result with nothing
        // left.
        s.keep_pattern = patterns[below(patterns.size())];
        s.drop_pattern = patterns[below(patterns.size())];
        s.keep_match_case = coin();
        s.drop_match_case = coin();
        // Both numbers start at 1, as 0 is an error in either field.
        s.prefix_length = std::to_string(1 + below(3));
        s.top_words = std::to_string(1 + below(25));
        return s;
    }

private:
    std::mt19937 random_;
};

// The table is made by the cache from the stored list, so the three are kept together while a test
// reads the table. Members are destroyed in reverse order, the table first.
struct Shown {
    std::shared_ptr<WordList> stored;
    WordTableCache cache;
    WordTable table;
};

// The holder is built on the heap and returned by pointer, so its list, cache and table stay at
// the same address when it is handed to the test.
std::unique_ptr<Shown> shown(const std::vector<std::string>& words, const AlterOptions& alter,
                             const ViewOptions& view, const SortState& sort) {
    auto s = std::make_unique<Shown>();
    s->stored = std::make_shared<WordList>(words);
    s->table = s->cache.refresh(s->stored, alter, view, sort);
    return s;
}

// Checks a result in two ways: row by row and rule by rule against the plain rules, and then by
// its own sums, where what the rules took and what remains must make up the whole table.
void expect_as_plain(const WordTable& table, const RuleSettings& settings, const RulesRun& run) {
    const RulesResult result = evaluate_rules(table, settings, run);
    const PlainResult plain = plain_rules(table, settings);
    // A rule with a field error takes nothing, so comparing it would be pointless. ASSERT leaves
    // only this function; the calling test goes on with its next round.
    ASSERT_FALSE(result.field_errors.any());
    EXPECT_EQ(result.taken_by, plain.taken_by);
    // Starts from the whole table and subtracts what each rule took. As a row is charged to one
    // rule only, nothing is subtracted twice: of 10 rows, rules that take 3 and 2 leave 5.
    std::size_t remaining = table.row_count();
    std::uint64_t occurrences = table.totals().total_words;
    for (std::size_t k = 0; k < kRuleKinds; ++k) {
        SCOPED_TRACE(rule_name(static_cast<RuleKind>(k)));
        EXPECT_EQ(result.rules[k].on, settings.on[k]);
        EXPECT_EQ(result.rules[k].words, plain.taken[k].first);
        EXPECT_EQ(result.rules[k].occurrences, plain.taken[k].second);
        EXPECT_TRUE(result.rules[k].error.empty());
        remaining -= plain.taken[k].first;
        occurrences -= plain.taken[k].second;
    }
    EXPECT_EQ(result.remaining_words, remaining);
    EXPECT_EQ(result.remaining_occurrences, occurrences);
    // There are no figures for an empty remainder.
    EXPECT_EQ(result.figures.has_value(), remaining > 0);
}

const AlterOptions kAlterations[] = {{}, {.ignore_case = true}, {.remove_non_alpha = true}};
const ViewOptions kViews[] = {
    {}, {.search_text = "e"}, {.search_text = "\u00E9", .match_case = true}};
// None of these is the ascending Word order, which has a test of its own below.
const SortState kSorts[] = {{SortColumn::Count, SortOrder::Desc},
                            {SortColumn::Word, SortOrder::Desc},
                            {SortColumn::None, SortOrder::None}};

// --- The tests ---

TEST(ListRules, EachRuleAloneAgreesWithThePlainRule) {
    Maker maker(11);
    for (int round = 0; round < 12; ++round) {
        const std::vector<std::string> words = maker.list(150);
        // The two indexes run like digits in base 3, so rounds 0 to 8 pair each alteration with
        // each view. Round 5, for example, takes alteration 2 and view 1. Rounds 9 to 11 go back
        // to the first view.
        const auto s =
            shown(words, kAlterations[round % 3], kViews[round / 3 % 3], kSorts[round % 3]);
        for (std::size_t k = 0; k < kRuleKinds; ++k) {
            RuleSettings settings = maker.rules();
            // Clears the drawn choice of rules but keeps the drawn fields, so that rule k runs
            // alone with random values.
            settings.on = {};
            settings.on[k] = true;
            SCOPED_TRACE("round " + std::to_string(round) + ", " +
                         std::string(rule_name(static_cast<RuleKind>(k))));
            expect_as_plain(s->table, settings, {.threads = 1});
        }
    }
}

TEST(ListRules, RandomSetsOfRulesAgreeWithThePlainRulesOnAnyNumberOfParts) {
    Maker maker(5);
    for (int round = 0; round < 40; ++round) {
        const std::vector<std::string> words = maker.list(120 + maker.below(120));
        const auto s = shown(words, kAlterations[maker.below(3)], kViews[maker.below(3)],
                             kSorts[maker.below(3)]);
        const RuleSettings settings = maker.rules();
        SCOPED_TRACE("round " + std::to_string(round));
        // The same table and settings run on one thread and on three. Both are held against the
        // plain rules, so the way the rows are split must not show in the result.
        for (const unsigned threads : {1u, 3u})
            expect_as_plain(s->table, settings, {.threads = threads});
    }
}

TEST(ListRules, ATableInTheWordOrderGivesTheSameResultWithoutSorting) {
    Maker maker(3);
    for (int round = 0; round < 10; ++round) {
        const auto s = shown(maker.list(200), kAlterations[round % 3], kViews[round % 2],
                             {SortColumn::Word, SortOrder::Asc});
        RuleSettings settings = maker.rules();
        // These two are switched on in every round rather than left to the draw.
        settings.set_on(RuleKind::TwoSlips);
        settings.set_on(RuleKind::Top);
        // rows_in_word_order is a promise by the caller. It holds here only because the table was
        // sorted by Word, ascending, just above.
        expect_as_plain(s->table, settings, {.threads = 2, .rows_in_word_order = true});
    }
}

TEST(ListRules, PriorityBreaksTiesByWordOrderThenFirstOccurrence) {
    // "zz" occurs twice; of the rest, "ab" and "Ab" are equal in the Word order, so the first to
    // occur comes first, and both come before "ac".
    const auto s =
        shown({"b", "ab", "Ab", "zz", "zz", "ac"}, {}, {}, {SortColumn::Count, SortOrder::Asc});
    // The kept words are listed in byte order, as remaining is sorted before the comparison. By
    // priority "zz" is first with its count of 2, then come "ab", "Ab" and "ac"; "b" would need an
    // N of 5.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"2", {"ab", "zz"}}, {"3", {"Ab", "ab", "zz"}}, {"4", {"Ab", "ab", "ac", "zz"}}};
    for (const auto& [n, kept] : cases) {
        RuleSettings settings;
        settings.set_on(RuleKind::Top);
        settings.top_words = n;
        const RulesResult result = evaluate_rules(s->table, settings);
        std::vector<std::string> remaining;
        // A 0 in taken_by means that no rule took the row.
        for (std::size_t r = 0; r < s->table.row_count(); ++r)
            if (result.taken_by[r] == 0) remaining.emplace_back(s->table.word(r));
        std::sort(remaining.begin(), remaining.end());
        EXPECT_EQ(remaining, kept) << n;
    }
}

TEST(ListRules, PatternsWithCaseClassesAndAnchors) {
    const auto s =
        shown({"Apple", "apple", "banana", "Cherry1", "\u00C9clair", "date"}, {}, {}, {});
    struct Case {
        const char* pattern;
        bool match_case;
        std::vector<std::string> kept;  // by rule 3
    };
    // The kept words stand in table order, as they are compared unsorted. In "an{2}" the repeat
    // covers only the "n", so it needs "ann", which no word has; "(an){2}" needs "anan", which is
    // in "banana".
    const std::vector<Case> cases = {
        {"^a", false, {"Apple", "apple"}},
        {"^a", true, {"apple"}},
        {"\\d$", false, {"Cherry1"}},
        {"^[[:upper:]]", true, {"Apple", "Cherry1", "\u00C9clair"}},
        {"\u00E9", false, {"\u00C9clair"}},
        {"^\\p{L}+$", true, {"Apple", "apple", "banana", "\u00C9clair", "date"}},
        {"an{2}", false, {}},
        {"(an){2}", false, {"banana"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        RuleSettings settings;
        settings.set_on(RuleKind::Keep);
        settings.keep_pattern = c.pattern;
        settings.keep_match_case = c.match_case;
        const RulesResult kept = evaluate_rules(s->table, settings);
        std::vector<std::string> words;
        for (std::size_t r = 0; r < s->table.row_count(); ++r)
            if (kept.taken_by[r] == 0) words.emplace_back(s->table.word(r));
        EXPECT_EQ(words, c.kept);
        // The drop rule takes exactly what the keep rule keeps.
        RuleSettings dropping;
        dropping.set_on(RuleKind::Drop);
        dropping.drop_pattern = c.pattern;
        dropping.drop_match_case = c.match_case;
        EXPECT_EQ(evaluate_rules(s->table, dropping).of(RuleKind::Drop).words, c.kept.size());
    }
}

TEST(ListRules, BadFieldsAreReportedAndTheirRulesTakeNothing) {
    const auto s = shown({"a", "ab", "abc", "abc", "b"}, {}, {}, {});
    // Each case names the rule it breaks, the field where the error must appear, and a function
    // that puts in the bad value. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case {
        const char* name;
        RuleKind kind;
        RuleField field;
        void (*set)(RuleSettings&);
    };
    const std::vector<Case> cases = {
        {"a bound not a number", RuleKind::Length, RuleField::LengthTo,
         [](RuleSettings& r) { r.length_to = "x"; }},
        {"A above B", RuleKind::Length, RuleField::LengthFrom,
         [](RuleSettings& r) { r.length_from = "3", r.length_to = "2"; }},
        {"a count not a number", RuleKind::Count, RuleField::Count,
         [](RuleSettings& r) { r.min_count = "-1"; }},
        {"an empty count", RuleKind::Count, RuleField::Count,
         [](RuleSettings& r) { r.min_count = ""; }},
        {"K of 0", RuleKind::UniquePrefix, RuleField::PrefixLength,
         [](RuleSettings& r) { r.prefix_length = "0"; }},
        {"N of 0", RuleKind::Top, RuleField::TopWords, [](RuleSettings& r) { r.top_words = "0"; }},
        {"N too large to be a number", RuleKind::Top, RuleField::TopWords,
         [](RuleSettings& r) { r.top_words = "99999999999999999999999"; }},
        {"a pattern that does not compile", RuleKind::Keep, RuleField::KeepPattern,
         [](RuleSettings& r) { r.keep_pattern = "a[b"; }},
        {"an empty pattern", RuleKind::Drop, RuleField::DropPattern,
         [](RuleSettings& r) { r.drop_pattern = ""; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuleSettings settings;
        // All fields first get good values, so that the case's own change is the only bad one.
        settings.length_from = "1";
        settings.length_to = "2";
        settings.min_count = "2";
        settings.keep_pattern = "a";
        settings.drop_pattern = "b";
        settings.prefix_length = "1";
        settings.top_words = "1";
        settings.set_on(c.kind);
        settings.set_on(RuleKind::NoPrefix);  // a good rule after it still works
        // Must follow the good values, which would otherwise overwrite the bad one.
        c.set(settings);
        const RulesResult result = evaluate_rules(s->table, settings);
        // Exactly one message may be set. For "A above B" that is the lower bound's, although both
        // bounds take part in the error.
        for (std::size_t f = 0; f < kRuleFields; ++f) {
            EXPECT_EQ(result.field_errors.messages[f].empty(),
                      f != static_cast<std::size_t>(c.field))
                << f;
        }
        EXPECT_EQ(result.of(c.kind).words, 0u);
        // The rule carries the same message as its field.
        EXPECT_EQ(result.of(c.kind).error, result.field_errors.of(c.field));
        EXPECT_EQ(result.of(RuleKind::NoPrefix).words, 2u);  // "a", "ab"
        EXPECT_EQ(result.remaining_words, 2u);               // "abc", "b"
    }
    // A field of a rule that is off is not checked.
    RuleSettings off;
    // No rule is switched on here, so "zero" is not read as a number.
    off.top_words = "zero";
    EXPECT_FALSE(check_rule_fields(off).any());
    // The pattern's error says what ICU said and where.
    RuleSettings bad;
    bad.set_on(RuleKind::Keep);
    bad.keep_pattern = "(ab";
    const std::string message =
        evaluate_rules(s->table, bad).field_errors.of(RuleField::KeepPattern);
    EXPECT_NE(message.find("U_REGEX_MISMATCHED_PAREN"), std::string::npos) << message;
}

TEST(ListRules, APatternThatRunsTooLongStopsItsRuleOnly) {
    // Nested repeats on a long run of one letter that ends in no match backtrack without end.
    const auto s = shown({"ab", std::string(40, 'a') + "!", "b", "abc"}, {}, {}, {});
    for (const unsigned threads : {1u, 2u}) {
        RuleSettings settings;
        settings.set_on(RuleKind::Drop);
        settings.drop_pattern = "^(a+)+$";
        settings.set_on(RuleKind::NoPrefix);
        const RulesResult result = evaluate_rules(s->table, settings, {.threads = threads});
        EXPECT_EQ(result.of(RuleKind::Drop).words, 0u);
        EXPECT_NE(result.of(RuleKind::Drop).error.find("took too long"), std::string::npos)
            << result.of(RuleKind::Drop).error;
        // The pattern itself compiles, so its field is in order. The failure appears only while
        // matching and is reported on the rule.
        EXPECT_FALSE(result.field_errors.any());
        EXPECT_EQ(result.of(RuleKind::NoPrefix).words, 1u);  // "ab", a prefix of "abc"
        EXPECT_EQ(result.remaining_words, 3u);
    }
}

TEST(ListRules, NumbersMayHaveSpacesAndThousandsCommas) {
    const auto s = shown({"a", "b", "c"}, {}, {}, {});
    RuleSettings settings;
    settings.set_on(RuleKind::Top);
    // Read as 1000, which is more than the three rows, so the rule takes nothing.
    settings.top_words = " 1,000 ";
    const RulesResult result = evaluate_rules(s->table, settings);
    EXPECT_FALSE(result.field_errors.any());
    EXPECT_EQ(result.remaining_words, 3u);
}

TEST(ListRules, PassphraseFiguresOfWhatRemains) {
    // The arguments are the number of words, their characters in total and the length of the
    // shortest. The bits per word are log2(7776), about 12.925; the mean length is 5, which gives
    // about 2.585 bits per character.
    const PassphraseFigures f = passphrase_figures(7776, 7776ULL * 5, 3);
    EXPECT_NEAR(f.bits_per_word, 12.925, 0.001);
    EXPECT_NEAR(f.bits_per_character, 12.925 / 5, 0.001);
    EXPECT_NEAR(f.bits_per_shortest_character, 12.925 / 3, 0.001);
    EXPECT_TRUE(f.clears_brute_force);  // 26^3 = 17,576
    // The limit is 26 to the power of the shortest length, here 17,576. One word more fails, and
    // exactly that many still passes.
    EXPECT_FALSE(passphrase_figures(17'577, 17'577ULL * 4, 3).clears_brute_force);
    EXPECT_TRUE(passphrase_figures(17'576, 17'576ULL * 4, 3).clears_brute_force);
    // With a shortest length of 0 the limit is 26^0 = 1, which two words exceed.
    EXPECT_FALSE(passphrase_figures(2, 2, 0).clears_brute_force);  // the empty word
    // A single word leaves no choice, and log2(1) is 0.
    EXPECT_EQ(passphrase_figures(1, 4, 4).bits_per_word, 0.0);

    const auto s = shown({"ab", "abcd", "\u00E9\u00E9\u00E9", "x"}, {}, {}, {});
    RuleSettings settings;
    settings.set_on(RuleKind::Length);
    settings.length_from = "2";
    const RulesResult result = evaluate_rules(s->table, settings);
    // An ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(result.figures);
    EXPECT_EQ(result.figures->shortest, 2u);
    // "x" is dropped, leaving lengths 2, 4 and 3 with a mean of 3. Length counts characters: in
    // bytes, the three "é" would be 6 and the mean 4.
    EXPECT_DOUBLE_EQ(result.figures->mean_length, 3.0);
    // No word has 9 characters, so nothing remains and the figures are absent.
    settings.length_from = "9";
    EXPECT_FALSE(evaluate_rules(s->table, settings).figures);
}

TEST(ListRules, AnEvaluationThatWouldNotFitIsRefused) {
    const auto s = shown({"a", "b"}, {}, {}, {});
    // The probe reports so little memory that even two rows with no rule on are refused.
    set_memory_probe([] { return MemoryReadings{.system_available = 100, .group_room = {}}; });
    EXPECT_THROW(evaluate_rules(s->table, RuleSettings{}), NotEnoughMemory);
    // The probe is shared by the whole process. Left in place, it would make later tests fail, so
    // an empty one is set before the evaluation is tried again.
    set_memory_probe({});
    EXPECT_NO_THROW(evaluate_rules(s->table, RuleSettings{}));
}

TEST(ListRules, StaleWorkStopsEarly) {
    const auto s = shown({"a", "b", "ab"}, {}, {}, {});
    // The flag is set before the evaluation starts. Only stopped is checked, as a stopped result
    // need not be complete.
    const std::atomic<bool> stale{true};
    RuleSettings settings;
    settings.set_on(RuleKind::NoPrefix);
    const RulesResult result = evaluate_rules(s->table, settings, {.stale = &stale});
    EXPECT_TRUE(result.stopped);
}

}  // namespace
}  // namespace tessary
