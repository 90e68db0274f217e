// Similar words against plain references: letter keys made through ICU's string classes, slip
// pairs by a brute-force distance over every pair, keep words and order by cmp_items_words,
// the narrowing options and a reference's keep words by plain sets, on small random tables of
// hard characters, narrowed by searches and filters.
#include "engine/inspect/similar_words.h"
#include "tests/engine/inspect/plain_similar_words.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/inspect/letter_key.h"
#include "engine/inspect/list_comparison.h"
#include "engine/inspect/slip_pairs.h"
#include "engine/rules/word_table.h"
#include "engine/table/word_table_cache.h"

namespace tessary {
namespace {

using namespace plain;

// --- Random tables of hard characters ---

class TableMaker {
public:
    // The seed fixes each later draw, so a failing seed shown by SCOPED_TRACE can be run again and
    // gives the same table with the same standard library.
    explicit TableMaker(unsigned seed) : random_(seed) {}

    // The first word is built fresh. After it, about one word in three is a changed copy of an
    // earlier one, and the others are strung together from kPieces. The list may hold duplicates,
    // since a change can leave a word as it was.
    std::vector<std::string> list(std::size_t words) {
        std::vector<std::string> list;
        for (std::size_t i = 0; i < words; ++i) {
            // Often a slip or a spelling of a word already drawn, so that findings are common.
            if (!list.empty() && below(3) == 0) {
                // The source may itself be a changed word, so slips pile up: a word can end two or
                // more slips from the one it started as, which gives near misses as well as pairs.
                list.push_back(changed(list[below(list.size())]));
            } else {
                std::string w;
                // below(5) gives 0 to 4, so a word has at most four pieces and can have none.
                for (std::size_t n = below(5); n > 0; --n) w += kPieces[below(kPieces.size())];
                list.push_back(w);
            }
        }
        return list;
    }

    // Uniform over 0 to n - 1. The distribution's upper bound is inclusive, hence the n - 1; n
    // must be at least 1, because 0 - 1 wraps round to the largest size_t.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

private:
    // Makes one insertion, deletion, replacement or swap of neighbours, the steps that count as
    // one slip. It works on code points, so a character of several UTF-8 bytes changes as a whole
    // and the result stays valid text. The word comes back unchanged when the drawn place does not
    // suit the drawn step.
    std::string changed(const std::string& word) {
        std::u32string points = code_points(word);
        const char32_t piece = code_points(kPieces[below(kPieces.size())])[0];
        // The place can be one past the last character, so that an insertion can also append. For
        // a word of three characters it is 0 to 3: at 3 a deletion or replacement does nothing,
        // and a swap needs 0 or 1.
        const std::size_t at = below(points.size() + 1);
        switch (below(4)) {
            case 0:
                points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), piece);
                break;
            case 1:
                if (at < points.size()) points.erase(at, 1);
                break;
            case 2:
                if (at < points.size()) points[at] = piece;
                break;
            default:
                // Written as at + 1 < size() because size() - 1 would wrap for an empty word and
                // let the swap run out of bounds.
                if (at + 1 < points.size()) std::swap(points[at], points[at + 1]);
                break;
        }
        std::string out;
        // char32_t and ICU's UChar32 have the same size, so the buffer is passed on as it is.
        // toUTF8String appends to its argument, which is why out starts empty.
        icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(points.data()),
                                      static_cast<int32_t>(points.size()))
            .toUTF8String(out);
        return out;
    }

    // Shared by list(), below() and changed(), so the order of calls matters: one more draw
    // anywhere changes everything drawn after it.
    std::mt19937 random_;
};

// Keeps the list, the cache and the table made from them alive together for as long as a test
// reads rows. Findings name rows of this table, so they must be read against the same Shown.
struct Shown {
    std::shared_ptr<WordList> stored;
    WordTableCache cache;
    WordTable table;
};

// Puts the words through the cache as the program's stored list would go, most frequent first.
// Equal words share a row with a count. The tests that narrow the table pass alter and view; the
// others take the defaults.
std::unique_ptr<Shown> shown(const std::vector<std::string>& words, const AlterOptions& alter = {},
                             const ViewOptions& view = {}) {
    auto s = std::make_unique<Shown>();
    s->stored = std::make_shared<WordList>(words);
    s->table = s->cache.refresh(s->stored, alter, view, {SortColumn::Count, SortOrder::Desc});
    return s;
}

// A way to run the search that must not change what it finds. The name goes into the failure
// message.
struct SearchCase {
    const char* name;
    SimilarSearch search;
};

// Thread counts and pass sizes vary together. With 7 entries to a pass, even the smallest random
// tables need many passes, so pairs that would be lost or doubled at a pass boundary show up
// against the reference. The third row leaves the pass size at its default.
const SearchCase kSearches[] = {
    {"one thread, one pass", {.threads = 1, .slip_pass_entries = std::size_t{1} << 20}},
    {"two threads, many passes", {.threads = 2, .slip_pass_entries = 7}},
    {"three threads, one pass", {.threads = 3}},
    {"eight threads, a few passes", {.threads = 8, .slip_pass_entries = 200}},
};

constexpr SimilarKind kKinds[] = {SimilarKind::SameLetters, SimilarKind::OneSlip};

// --- The tests ---

TEST(LetterKey, HardCharactersAsTheReferenceMakesThem) {
    // Each pair is a word and its key. The precomposed and the decomposed accent must both end as
    // "cafe", so marks go whichever way they are written. Hyphens go too. The ligature U+FB01
    // splits into "fi" and the Kelvin sign becomes a plain k, while the dotless i has nothing to
    // split off and stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Caf\u00E9", "cafe"},
        {"ca-fe", "cafe"},
        {"CAFE", "cafe"},
        {"Cafe\u0301", "cafe"},
        {"\u0130stanbul", "istanbul"},
        {"\u0131stanbul", "\u0131stanbul"},
        {"\u212Aelvin", "kelvin"},
        {"\uFB01ne", "fine"},
        {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2"},  // the final sigma stays
        {"\U0001D538b", "Ab"},  // no lower case of its own: NFKD comes after the lowering
                                // {"x\u00B2", "x2"},       {"\u0663\u0664", "\u0663\u0664"},
        {"\u4E2D\u6587", "\u4E2D\u6587"},
        {"\U0001F600-!", ""},
        {"", ""}};
    // The written keys check the reference as well as the engine. Without that, an error common to
    // both would pass the random comparison below.
    for (const auto& [word, key] : cases) {
        EXPECT_EQ(letter_key(word), key) << word;
        EXPECT_EQ(plain_letter_key(word), key) << word;
    }
    TableMaker maker(7);
    for (const std::string& word : maker.list(3000))
        ASSERT_EQ(letter_key(word), plain_letter_key(word)) << word;
}

TEST(OneSlipApart, CasesAndRandomWordsAgreeWithTheDistance) {
    // Seventy equal letters on either side put the difference deep inside a long word, so the
    // comparison has to get past a long common start and a long common end.
    const std::string long_word(70, 'q');
    // The flag says whether the distance is exactly 1, so equal words give false. Distance counts
    // code points: U+00E9 against "e" is one replacement, but against "e" plus U+0301 it is a
    // replacement and an insertion. U+00E9 is C3 A9 and U+0129 is C4 A9, so a comparison by bytes
    // could take the shared A9 for a common end and cut a character in two.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"recieve", "receive", true},
        {"colour", "color", true},
        {"form", "from", true},
        {"form", "form", false},
        {"ab", "ba", true},
        {"abc", "cba", false},
        {"", "a", true},
        {"", "", false},
        {"ab", "", false},
        {"caf\u00E9", "cafe", true},
        {"caf\u00E9", "cafe\u0301", false},
        {"\u00E9\u00E8", "\u00E8\u00E9", true},  // share lead bytes
        {"a\u00E9", "a\u0129", true},            // share the last byte
        {"x\U0001F600y", "xy", true},
        {"\u4E2D\u6587", "\u6587\u4E2D", true},
        {long_word + "ab" + long_word, long_word + "ba" + long_word, true},
        {long_word + "a" + long_word, long_word + long_word, true},
        {long_word + "ab" + long_word, long_word + "b" + long_word + "a", false}};
    // Tried both ways round, since the shorter word may be on either side. The brute-force
    // distance is held to the same answers before it judges the random words.
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(one_slip_apart(a, b), expected) << a << " / " << b;
        EXPECT_EQ(one_slip_apart(b, a), expected) << b << " / " << a;
        EXPECT_EQ(plain_distance(a, b) == 1, expected) << a << " / " << b;
    }
    TableMaker maker(11);
    const std::vector<std::string> words = maker.list(400);
    // All 160,000 ordered pairs, among them each word with itself, where the distance is 0 and the
    // answer must be false.
    for (const std::string& a : words)
        for (const std::string& b : words)
            ASSERT_EQ(one_slip_apart(a, b), plain_distance(a, b) == 1) << a << " / " << b;
}

TEST(SimilarWords, RandomTablesEqualTheReferences) {
    for (const SearchCase& setting : kSearches) {
        SCOPED_TRACE(setting.name);
        for (unsigned seed = 0; seed < 60; ++seed) {
            SCOPED_TRACE(seed);
            // A new maker for each seed, so every search setting meets the same tables.
            TableMaker maker(seed);
            // Between 20 and 169 words. The size is drawn before the list because the argument is
            // evaluated before the call.
            const auto s = shown(maker.list(20 + maker.below(150)));
            EXPECT_EQ(lines_of(s->table, find_similar_words(s->table, SimilarKind::SameLetters,
                                                            setting.search)),
                      plain_letter_groups(s->table));
            EXPECT_EQ(lines_of(s->table,
                               find_similar_words(s->table, SimilarKind::OneSlip, setting.search)),
                      plain_slip_pairs(s->table));
        }
    }
}

TEST(SimilarWords, LongWordsTakePart) {
    const std::string stem(100, 'w');
    const auto s = shown({stem + "xy", stem + "yx", stem + "x", "W-" + stem + "x", stem + "xy"});
    EXPECT_EQ(lines_of(s->table, find_similar_words(s->table, SimilarKind::OneSlip)),
              plain_slip_pairs(s->table));
    EXPECT_EQ(lines_of(s->table, find_similar_words(s->table, SimilarKind::SameLetters)),
              plain_letter_groups(s->table));
    // The three pairs are "xy" with "yx" by a swap, and each of these with "x" by dropping the y.
    // The word with "W-" in front is two insertions away from the nearest, so it pairs with none,
    // and the repeated "xy" only raises the count of its row.
    EXPECT_EQ(find_similar_words(s->table, SimilarKind::OneSlip).size(), 3u);
}

TEST(SimilarWords, OnlyTheRowsOfANarrowedTableTakePart) {
    const std::vector<std::string> words = {"Cafe", "cafe", "caf\u00E9", "CAFE",  "cafe",
                                            "form", "from", "forms",     "ca-fe", "c4fe"};
    // Both sides of the comparison read the same narrowed table, so a search that went back to the
    // stored list would find words the reference does not see. alter changes the words before they
    // are counted, and view chooses among the rows.
    const struct {
        const char* name;
        AlterOptions alter;
        ViewOptions view;
    } cases[] = {
        {"search", {}, {.search_text = "ca"}},
        {"match case", {}, {.search_text = "ca", .match_case = true}},
        {"alpha filter", {}, {.search_text = "", .filter = CategoryFilter::Alpha}},
        {"non alpha filter", {}, {.search_text = "", .filter = CategoryFilter::NonAlpha}},
        {"ignore case", {.ignore_case = true}, ViewOptions{}},
        {"remove non alpha and duplicates",
         {.remove_non_alpha = true, .remove_duplicates = true},
         ViewOptions{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = shown(words, c.alter, c.view);
        EXPECT_EQ(lines_of(s->table, find_similar_words(s->table, SimilarKind::SameLetters)),
                  plain_letter_groups(s->table));
        EXPECT_EQ(lines_of(s->table, find_similar_words(s->table, SimilarKind::OneSlip)),
                  plain_slip_pairs(s->table));
    }
    // Spelled out once: the counts decide the keep word, then the Word order, where "Cafe"
    // and "CAFE" compare equal and the first to occur comes first.
    const auto s = shown(words, {}, {.search_text = "ca"});
    // The number is the sum of the counts: "cafe" occurs twice and the other four once, which
    // makes 6. "c4fe" does not contain "ca" and has no row here.
    EXPECT_EQ(lines_of(s->table, find_similar_words(s->table, SimilarKind::SameLetters)),
              (std::vector<std::string>{"6: cafe ca-fe Cafe CAFE caf\u00E9"}));
}

// A reference of about a third of the list's words, some of them upper-cased, and words that
// the list does not have.
std::vector<std::string> reference_for(const std::vector<std::string>& list, TableMaker& maker) {
    std::vector<std::string> reference;
    for (const std::string& word : list) {
        // Keeps about one word in three. The draws come from the caller's maker, so the reference
        // depends on what was drawn before it.
        if (maker.below(3) != 0) continue;
        if (maker.below(2) == 0) {
            reference.push_back(word);
        } else {
            // Upper-cased words are in the list only when case is ignored, which sets the two
            // ReferenceWords apart. The root locale keeps the result the same on every machine;
            // the full mapping can also lengthen a word, as U+FB01 becomes "FI".
            std::string upper;
            icu::UnicodeString::fromUTF8(word).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
            reference.push_back(upper);
        }
    }
    for (const std::string& word : maker.list(10)) reference.push_back(word + "\u00E9");
    return reference;
}

TEST(SimilarWords, NarrowedSearchesAndReferencesEqualTheReferences) {
    for (unsigned seed = 0; seed < 15; ++seed) {
        SCOPED_TRACE(seed);
        // The offset gives other tables than the seeds 0 to 59 used without narrowing.
        TableMaker maker(seed + 300);
        const std::vector<std::string> list = maker.list(40 + maker.below(100));
        const std::vector<std::string> reference = reference_for(list, maker);
        // The same words twice, first with case matched and then with case ignored.
        const ReferenceWords matched(WordList(reference), true);
        const ReferenceWords folded(WordList(reference), false);
        const auto s = shown(list);
        for (const std::size_t min_length : {1u, 3u}) {
            for (const bool skip_case : {false, true}) {
                // The cast gives the null the same type as the two addresses; an initializer list
                // of mixed types could not be deduced. Null stands for a search without a
                // reference.
                for (const ReferenceWords* words :
                     {static_cast<const ReferenceWords*>(nullptr), &matched, &folded}) {
                    SCOPED_TRACE(testing::Message()
                                 << "min " << min_length << " skip " << skip_case << " reference "
                                 << (words ? (words == &matched ? "matched" : "folded") : "none"));
                    // The reference implementation gets the raw strings and does its own lookup,
                    // so it does not lean on ReferenceWords. Which of the two objects is in use is
                    // told by its address.
                    const PlainNarrowing plain{min_length, skip_case, words ? &reference : nullptr,
                                               words == &matched};
                    for (const SimilarKind kind : kKinds) {
                        // Worked out once, outside the loop over settings: it is slow, and threads
                        // and passes must not change it.
                        const std::vector<std::string> expected =
                            plain_findings(s->table, kind, plain);
                        for (const SearchCase& setting : kSearches) {
                            // A copy, because kSearches is shared by all rounds. Only the
                            // narrowing is set here; threads and pass size stay as the setting has
                            // them.
                            SimilarSearch search = setting.search;
                            search.min_length = min_length;
                            search.skip_case_pairs = skip_case;
                            search.reference = words;
                            ASSERT_EQ(
                                lines_of(s->table, find_similar_words(s->table, kind, search)),
                                expected)
                                << setting.name;
                        }
                    }
                }
            }
        }
    }
}

TEST(SimilarWords, TheReferenceChoosesTheKeepWordAsCompareListsFindsIt) {
    // Counts: "definately" 2, "definitely" 2, "occured" 3, "occurred" 1, "co-op" 1, "coop" 2. The
    // pairs therefore add up to 4, 4 and 3.
    const auto s = shown({"definately", "definately", "definitely", "definitely", "occured",
                          "occured", "occured", "occurred", "co-op", "coop", "coop"});
    const std::vector<std::string> reference = {"Definitely", "occurred", "co-op"};
    const ReferenceWords matched(WordList(reference), true);
    const ReferenceWords folded(WordList(reference), false);
    // In the lines, the first word is the one kept, and a star marks a word that the reference
    // has.
    const auto lines = [&](SimilarKind kind, const ReferenceWords* words) {
        return lines_of(s->table, find_similar_words(s->table, kind, {.reference = words}));
    };
    // Without a reference the tie goes to the Word order, and the higher count wins.
    EXPECT_EQ(lines(SimilarKind::OneSlip, nullptr),
              (std::vector<std::string>{"4: definately definitely", "4: occured occurred",
                                        "3: coop co-op"}));
    // A word the reference has is kept over a higher count; "Definitely" needs Match Case off.
    EXPECT_EQ(lines(SimilarKind::OneSlip, &folded),
              (std::vector<std::string>{"4: definitely* definately", "4: occurred* occured",
                                        "3: co-op* coop"}));
    // With case matched, "Definitely" does not cover "definitely", so that pair falls back to the
    // tie and loses its star. The other two reference words are spelled exactly as in the list and
    // still win over higher counts.
    EXPECT_EQ(lines(SimilarKind::OneSlip, &matched),
              (std::vector<std::string>{"4: definately definitely", "4: occurred* occured",
                                        "3: co-op* coop"}));
    EXPECT_EQ(lines(SimilarKind::SameLetters, nullptr),
              (std::vector<std::string>{"3: coop co-op"}));
    // "co-op" is kept with a count of 1 against 2 for "coop". The other pairs differ in their
    // letters and form no group.
    EXPECT_EQ(lines(SimilarKind::SameLetters, &matched),
              (std::vector<std::string>{"3: co-op* coop"}));
}

TEST(SimilarWords, ShortWordsAndCasePairsAreLeftOutWhenAsked) {
    const auto s =
        shown({"a", "A", "ab", "abc", "abd", "Abd", "ABD", "\u00E9t\u00E9", "\u00C9t\u00E9"});
    const auto lines = [&](SimilarKind kind, std::size_t min_length, bool skip_case) {
        return lines_of(
            s->table, find_similar_words(s->table, kind,
                                         {.min_length = min_length, .skip_case_pairs = skip_case}));
    };
    // "ab" is one slip from "abc" but too short. "abd" and "Abd" differ in case alone and are
    // skipped. "Abd" and "ABD" are two replacements apart, so they are no pair even when case
    // pairs are let in.
    EXPECT_EQ(lines(SimilarKind::OneSlip, 3, true), (std::vector<std::string>{"2: abc abd"}));
    EXPECT_EQ(
        lines(SimilarKind::OneSlip, 3, false),
        (std::vector<std::string>{"2: abc abd", "2: abd Abd", "2: \u00E9t\u00E9 \u00C9t\u00E9"}));
    // Same Letters is all case: skipping case pairs leaves it alone.
    EXPECT_EQ(lines(SimilarKind::SameLetters, 3, true),
              (std::vector<std::string>{"3: abd Abd ABD", "2: \u00E9t\u00E9 \u00C9t\u00E9"}));
    // Length is counted in characters: the two accented words have 3 characters but 5 UTF-8 bytes,
    // and a count of bytes would let them through a minimum of 4.
    EXPECT_EQ(lines(SimilarKind::SameLetters, 4, false), std::vector<std::string>{});
}

TEST(SimilarWords, FindingsHoldTheirWordsOnceAndCountThem) {
    TableMaker maker(5);
    const auto s = shown(maker.list(300));
    for (const SimilarKind kind : {SimilarKind::SameLetters, SimilarKind::OneSlip}) {
        const SimilarFindings findings = find_similar_words(s->table, kind);
        // Without findings the loops below would check nothing.
        ASSERT_FALSE(findings.empty());
        std::set<std::uint32_t> distinct;
        std::size_t words = 0;
        for (std::size_t f = 0; f < findings.size(); ++f) {
            for (const std::uint32_t row : findings.words_of(f)) {
                distinct.insert(row);
                ++words;
            }
        }
        EXPECT_EQ(findings.distinct_words, distinct.size());
        // A word has one letter key and so belongs to at most one group, which makes the sum of
        // group sizes equal to the number of distinct words. One word can be in several slip
        // pairs, as "from" is with "form" and "frog", so no such equality holds there.
        if (kind == SimilarKind::SameLetters) {
            EXPECT_EQ(distinct.size(), words);
        }
    }
}

TEST(SimilarWords, AStaleSearchGivesUp) {
    TableMaker maker(3);
    const auto s = shown(maker.list(200));
    // Set before the search starts, so the outcome does not depend on timing. The search gets a
    // pointer, so the flag has to outlive the call.
    const std::atomic<bool> stale{true};
    for (const SimilarKind kind : {SimilarKind::SameLetters, SimilarKind::OneSlip})
        EXPECT_TRUE(find_similar_words(s->table, kind, {.stale = &stale}).empty());
}

TEST(FindingSearch, FindsTheFindingsWithAWordThatContainsTheTextInAnyCase) {
    const std::vector<std::string> texts = {"",   "a",      "A",  "E\u0301", "\u03A3",
                                            "fi", "\u0130", "ab", "zzz"};
    for (unsigned seed = 0; seed < 10; ++seed) {
        SCOPED_TRACE(seed);
        TableMaker maker(seed + 500);
        const auto s = shown(maker.list(200));
        for (const SimilarKind kind : kKinds) {
            const SimilarFindings findings = find_similar_words(s->table, kind);
            // Built once and then asked for every text, so an answer must not depend on the texts
            // asked before.
            const FindingSearch search(s->table, findings);
            for (const std::string& text : texts) {
                std::vector<std::uint32_t> expected;
                std::set<std::uint32_t> rows;
                for (std::size_t f = 0; f < findings.size(); ++f) {
                    const auto words = findings.words_of(f);
                    // One matching word is enough to take in the finding. Both sides are lowered
                    // first, so the search ignores case.
                    if (std::none_of(words.begin(), words.end(), [&](std::uint32_t row) {
                            return plain_lower(s->table.word(row)).find(plain_lower(text)) !=
                                   std::string::npos;
                        }))
                        continue;
                    // Findings are visited in order, so the expected list is ascending and the
                    // search has to return that order with several threads too.
                    expected.push_back(static_cast<std::uint32_t>(f));
                    // Every word of the finding counts, including those without the text. The set
                    // counts a word shared by several findings once.
                    rows.insert(words.begin(), words.end());
                }
                for (const unsigned threads : {1u, 3u}) {
                    const FindingSearch::Found found = search.find(text, threads);
                    EXPECT_EQ(found.findings, expected) << text << ", " << threads;
                    EXPECT_EQ(found.distinct_words, rows.size()) << text << ", " << threads;
                }
            }
        }
    }
}

// --- Merging ---

std::vector<std::uint32_t> keep_rows_of(const SimilarFindings& f,
                                        const std::vector<std::size_t>& chosen) {
    std::vector<std::uint32_t> keep;
    // The first word of a finding is its keep word. The result runs parallel to chosen: keep[i]
    // belongs to chosen[i].
    for (const std::size_t i : chosen) keep.push_back(f.words_of(i)[0]);
    return keep;
}

TEST(MergeReplacements, EveryChosenFindingEndsWithOneWordAndTheCountsStay) {
    for (const SimilarKind kind : {SimilarKind::SameLetters, SimilarKind::OneSlip}) {
        for (unsigned seed = 0; seed < 20; ++seed) {
            SCOPED_TRACE(seed);
            TableMaker maker(seed + 100);
            auto s = shown(maker.list(150));
            const SimilarFindings findings = find_similar_words(s->table, kind);
            std::vector<std::size_t> chosen;
            for (std::size_t f = 0; f < findings.size(); ++f)
                if (maker.below(2) == 0) chosen.push_back(f);
            std::vector<std::uint32_t> keep = keep_rows_of(findings, chosen);
            // Some findings keep another of their words, as a double-click chooses.
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                const auto words = findings.words_of(chosen[i]);
                // The draw may hit the first word again, so some findings keep their default.
                if (maker.below(3) == 0) keep[i] = words[maker.below(words.size())];
            }
            // A full copy, because replace_entries changes the stored list in place.
            const WordList before = *s->stored;
            const EditStep step =
                replace_entries(*s->stored, merge_replacements(s->table, findings, chosen, keep));
            EXPECT_EQ(s->stored->size(), before.size());
            // These are views into the stored list, so they must be read before undo_step changes
            // it.
            const std::set<std::string_view> left(s->stored->begin(), s->stored->end());
            for (const std::size_t f : chosen) {
                std::size_t remaining = 0;
                for (const std::uint32_t row : findings.words_of(f))
                    remaining += left.contains(s->table.word(row));
                // At most one, not exactly one: when findings overlap, a keep word may itself be
                // replaced through another finding. With form to from and from to frog, neither
                // word of the first pair is left.
                EXPECT_LE(remaining, 1u);
            }
            // The undo must bring back the same words in the same places, not just the same
            // counts.
            undo_step(*s->stored, step);
            EXPECT_TRUE(
                std::equal(s->stored->begin(), s->stored->end(), before.begin(), before.end()));
        }
    }
}

TEST(MergeReplacements, ChainsEndAtTheLastKeepWord) {
    // Pairs form-from, from-frog: merging both sends form and from to frog's pair keep word.
    const auto s = shown({"form", "from", "from", "frog", "frog", "frog"});
    // The counts are 1, 2 and 3, so the pairs add up to 5 and 3. "form" and "frog" are two slips
    // apart, so they meet only through "from".
    const SimilarFindings findings = find_similar_words(s->table, SimilarKind::OneSlip);
    ASSERT_EQ(lines_of(s->table, findings),
              (std::vector<std::string>{"5: frog from", "3: from form"}));
    const std::vector<std::size_t> both = {0, 1};
    std::vector<Replacement> merge =
        merge_replacements(s->table, findings, both, keep_rows_of(findings, both));
    // A single replacement shows that the chain was followed to its end. Two separate steps would
    // leave "form" as "from".
    ASSERT_EQ(merge.size(), 1u);
    EXPECT_EQ(merge[0].new_word, "frog");
    EXPECT_EQ(merge[0].words, (std::vector<std::string>{"from", "form"}));
}

TEST(MergeReplacements, AKeepWordThatWouldComeBackToItselfIsNotReplaced) {
    // a, b and c are pairwise one slip apart: b-c, a-c, a-b in this order.
    const auto s = shown({"a", "b", "b", "c", "c", "c"});
    // Counts 1, 2 and 3 give the sums 5, 4 and 3, which fix the order of the findings and so the
    // indexes used below.
    const SimilarFindings findings = find_similar_words(s->table, SimilarKind::OneSlip);
    ASSERT_EQ(lines_of(s->table, findings),
              (std::vector<std::string>{"5: c b", "4: c a", "3: b a"}));
    // b goes to c, c to a (kept by a double-click); a to b would close the circle.
    const std::vector<std::size_t> all = {0, 1, 2};
    const std::vector<std::uint32_t> keep = {findings.words_of(0)[0], findings.words_of(1)[1],
                                             findings.words_of(2)[0]};
    const std::vector<Replacement> merge = merge_replacements(s->table, findings, all, keep);
    // "b" follows "c" on to "a", so both end in one replacement. "a" stays, since following a to b
    // to c to a would never reach a last word.
    ASSERT_EQ(merge.size(), 1u);
    EXPECT_EQ(merge[0].new_word, "a");
    EXPECT_EQ(merge[0].words, (std::vector<std::string>{"b", "c"}));
}

}  // namespace
}  // namespace tessary
