// WordPattern: finding and replacing on UTF-8 words, compile errors, time-outs, threads.
#include "engine/inspect/word_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

// One row drives both found() and replace_all(), which must agree on whether there is a match.
struct ReplaceCase {
    const char* pattern;
    bool match_case;
    const char* word;
    const char* replacement;
    bool found;
    const char* result;  // the word itself when not found
};

// The replacement has ICU's syntax: $1 is a group by number, ${v} a group by name, and a backslash
// takes the next character as it is, so "\\$1" in the source puts a plain "$1" into the word. A
// character outside the basic plane counts as one, so "." on three characters with an emoji among
// them gives "---".
const ReplaceCase kReplaceCases[] = {
    // case
    {"ae", false, "Maerchen", "ä", true, "Märchen"},
    {"ae", false, "MAERCHEN", "ä", true, "MäRCHEN"},
    {"ae", true, "MAERCHEN", "ä", false, "MAERCHEN"},
    {"σ", false, "ΟΔΟΣ", "s", true, "ΟΔΟs"},
    {"é", false, "CAFÉ", "e", true, "CAFe"},
    // classes
    {"\\d", false, "a1b22c", "", true, "abc"},
    {"[‘’]", true, "don’t ‘x’", "'", true, "don't 'x'"},
    {"\\p{L}+", true, "12abc34", "L", true, "12L34"},
    {"\\s", true, "a\u00a0b", "_", true, "a_b"},
    {".", true, "a😀b", "-", true, "---"},
    // anchors
    {"^\\s+|\\s+$", true, "  two words  ", "", true, "two words"},
    {"^ab", true, "abab", "x", true, "xab"},
    {"ab$", true, "abab", "x", true, "abx"},
    {"^[^ ]* ", true, "12 dice word", "", true, "dice word"},
    {" .*$", true, "word and more", "", true, "word"},
    // groups and quoting
    {"(\\w+)-(\\w+)", true, "left-right", "$2-$1", true, "right-left"},
    {"(ö)", true, "öl", "[$1$1]", true, "[öö]l"},
    {"(?<v>a)", true, "bab", "${v}${v}", true, "baab"},
    {"a", true, "bab", "\\$1", true, "b$1b"},
    {"a", true, "bab", "\\\\", true, "b\\b"},
    {"s$", true, "dogs", "", true, "dog"},
    // empty matches: one before each character and one at the end
    {"x*", true, "abc", "-", true, "-a-b-c-"},
    {"", true, "ä😀", ".", true, ".ä.😀."},
    {"$", true, "end", "!", true, "end!"},
    {"x*", true, "", "-", true, "-"},
    // a result much longer than the word
    {"a", true, "aaaa", "$0$0$0$0$0$0$0$0$0$0$0$0$0$0$0$0", true,
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    // not found
    {"z", false, "abc", "y", false, "abc"},
    {"^b", true, "abc", "y", false, "abc"},
};

TEST(WordPattern, FindsAndReplacesAsIcuDoes) {
    for (const ReplaceCase& c : kReplaceCases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.word);
        const WordPattern pattern(c.pattern, c.match_case);
        PatternMatcher matcher = pattern.matcher();
        // The same matcher goes on to replace_all, so a search must leave no position behind that
        // would make the next one start late.
        EXPECT_EQ(matcher.found(c.word), c.found);
        // The preset text shows that out is written only when there is a match.
        std::string out = "untouched";
        EXPECT_EQ(matcher.replace_all(c.word, c.replacement, out), c.found);
        EXPECT_EQ(out, c.found ? c.result : "untouched");
    }
}

TEST(WordPattern, OneMatcherServesManyWordsAndReplacements) {
    const WordPattern pattern("(o)", false);
    PatternMatcher matcher = pattern.matcher();
    std::string out;
    // Each result replaces what out held before; nothing is appended.
    ASSERT_TRUE(matcher.replace_all("foo", "0", out));
    EXPECT_EQ(out, "f00");
    // $1 gives the text as it stands in the word, so the capitals survive a pattern written in
    // lower case.
    ASSERT_TRUE(matcher.replace_all("BOOK", "<$1>", out));
    EXPECT_EQ(out, "B<O><O>K");
    EXPECT_FALSE(matcher.found("bar"));
    // Ignoring case does not ignore marks: "Ö" stays, and only the plain "O" goes.
    ASSERT_TRUE(matcher.replace_all("ÖO", "", out));
    EXPECT_EQ(out, "Ö");
}

TEST(WordPattern, KeepsItsSourceAndMode) {
    const WordPattern pattern("a+", true, 7);
    EXPECT_EQ(pattern.source(), "a+");
    EXPECT_TRUE(pattern.match_case());
    EXPECT_EQ(pattern.time_limit(), 7);
    // Moving in a new pattern must bring both its source and its mode: "C" is found only with the
    // pattern "c" and match case off.
    WordPattern moved = WordPattern("b", false);
    moved = WordPattern("c", false);
    EXPECT_TRUE(moved.matcher().found("C"));
}

struct BadPattern {
    const char* pattern;
    const char* icu_message;
    int line;
    int offset;
};

TEST(WordPattern, ACompileFailureGivesIcusMessageAndPlace) {
    const BadPattern kBad[] = {
        {"ab(c", "U_REGEX_MISMATCHED_PAREN", 1, 4},
        {"[ab", "U_REGEX_MISSING_CLOSE_BRACKET", 1, 3},
        {"äö*+?{", "U_REGEX_RULE_SYNTAX", 1, 5},  // *+ is possessive; the ? after it is not
        {"a{3,1}", "U_REGEX_MAX_LT_MIN", 1, 6},
        {"x\\", "U_REGEX_BAD_ESCAPE_SEQUENCE", 1, 2},
        {"(?<n>a)\\k<m>", "U_REGEX_INVALID_CAPTURE_GROUP_NAME", 1, 12},
        {"a\nb)", "U_REGEX_MISMATCHED_PAREN", 2, 2},
    };
    for (const BadPattern& bad : kBad) {
        SCOPED_TRACE(bad.pattern);
        // Caught by hand because the fields of the exception are checked, which EXPECT_THROW would
        // not allow.
        try {
            WordPattern pattern(bad.pattern, false);
            ADD_FAILURE() << "compiled";
        } catch (const PatternSyntaxError& e) {
            EXPECT_EQ(e.icu_message(), bad.icu_message);
            EXPECT_EQ(e.line(), bad.line);
            EXPECT_EQ(e.offset(), bad.offset);
            EXPECT_NE(std::string(e.what()).find(bad.icu_message), std::string::npos);
        }
    }
}

TEST(WordPattern, AReplacementIcuRefusesIsReportedWhenAWordMatches) {
    const WordPattern pattern("(a)", true);
    PatternMatcher matcher = pattern.matcher();
    std::string out = "kept";
    // A group number above the one group there is, a "$" with nothing after it, and a name that no
    // group has. They are refused when used on a match, not beforehand.
    for (const char* bad : {"$2", "$", "${none}"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(matcher.replace_all("cat", bad, out), PatternReplacementError);
        EXPECT_FALSE(matcher.replace_all("dog", bad, out));  // no match, nothing to refuse
        // Neither the refusal nor the missing match may leave part of a result in out.
        EXPECT_EQ(out, "kept");
    }
    ASSERT_TRUE(matcher.replace_all("cat", "$1$1", out));  // the matcher still works
    EXPECT_EQ(out, "caat");
}

TEST(WordPattern, ARunawayMatchStopsAtTheTimeLimitAndTheMatcherGoesOn) {
    // The nested repeats can split a run of a's in many ways: "aaa" in 4, forty a's in 2^39. The
    // "b" makes each of them fail at "$", so the match cannot finish within the limit of 1.
    const WordPattern pattern("(a+)+$", true, 1);
    PatternMatcher matcher = pattern.matcher();
    const std::string runaway = std::string(40, 'a') + "b";
    try {
        matcher.found(runaway);
        ADD_FAILURE() << "no time-out";
    } catch (const PatternTimedOut& e) {
        EXPECT_EQ(e.word(), runaway);
    }
    std::string out;
    // Replacing has to obey the limit as searching does.
    EXPECT_THROW(matcher.replace_all(runaway, "x", out), PatternTimedOut);
    // After two time-outs the same matcher must start afresh: the whole of "aaa" is one match.
    ASSERT_TRUE(matcher.replace_all("aaa", "x", out));
    EXPECT_EQ(out, "x");
    EXPECT_FALSE(matcher.found("aab"));
}

// The pattern is shared and only read, while each thread makes its own matcher.
TEST(WordPattern, MatchersOnSeveralThreadsShareOnePattern) {
    const WordPattern pattern("([aeiouäö])", false);
    std::vector<std::string> words;
    for (int i = 0; i < 2000; ++i) words.push_back("wÖrd" + std::to_string(i) + "Ae");
    // Given its full size before the threads start, so the elements do not move while threads hold
    // references to them. Each thread writes to its own element, so no lock is needed.
    std::vector<std::vector<std::string>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) {
        threads.emplace_back([&pattern, &words, &result] {
            PatternMatcher matcher = pattern.matcher();
            std::string out;
            for (const std::string& word : words) {
                matcher.replace_all(word, "<$1>", out);
                result.push_back(out);
            }
        });
    }
    // All threads must end before the results are read, and before the locals they refer to go
    // away.
    for (std::thread& t : threads) t.join();
    // Word 7 is "wÖrd7Ae". The class holds small letters, and with case ignored "Ö" and "A" match
    // as well as "e".
    EXPECT_EQ(results[0][7], "w<Ö>rd7<A><e>");
    for (const auto& result : results) EXPECT_EQ(result, results[0]);
}

}  // namespace
}  // namespace tessary
