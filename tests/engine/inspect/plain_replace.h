// The plain replace: each shown word, and then each stored entry, replaced one by one with
// ICU's own RegexMatcher, for the tests and the fuzz target of the fast one.
#pragma once

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/file/csv_format.h"
#include "engine/inspect/word_pattern.h"
#include "engine/rules/word_table.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {

// ICU's replaceAll on one word, through the C++ API and icu::UnicodeString, not WordPattern.
class PlainReplace {
public:
    PlainReplace(const std::string& pattern, const std::string& replacement, bool match_case,
                 std::int32_t time_limit = WordPattern::kDefaultTimeLimit)
        : replacement_(icu::UnicodeString::fromUTF8(replacement)) {
        UErrorCode status = U_ZERO_ERROR;
        matcher_ =
            std::make_unique<icu::RegexMatcher>(icu::UnicodeString::fromUTF8(pattern),
                                                match_case ? 0 : UREGEX_CASE_INSENSITIVE, status);
        if (U_FAILURE(status)) throw std::runtime_error("the plain pattern does not compile");
        matcher_->setTimeLimit(time_limit, status);
    }
    // Throws std::runtime_error with ICU's name of the error when the replace fails.
    std::string operator()(const std::string& word) {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(word);
        matcher_->reset(text);
        UErrorCode status = U_ZERO_ERROR;
        std::string out;
        matcher_->replaceAll(replacement_, status).toUTF8String(out);
        if (U_FAILURE(status)) throw std::runtime_error(u_errorName(status));
        return out;
    }

private:
    icu::UnicodeString replacement_;
    std::unique_ptr<icu::RegexMatcher> matcher_;
};

struct PlainPreview {
    std::vector<std::string> words;  // changed shown words, in the Word order
    std::vector<std::string> results;
    std::uint64_t occurrences = 0;
    std::size_t emptied = 0;
    std::uint64_t emptied_occurrences = 0;
    std::size_t merging = 0;
    std::string first_refused;  // empty: none
};

inline bool refused(const std::string& result) {
    return result.find_first_of(std::string("\0\t\r\n", 4)) != std::string::npos ||
           code_point_length(result) > max_field_chars;
}

// The shown words by the plain rules, in the Word order, each replaced.
inline PlainPreview plain_preview(const WordList& stored, const AlterOptions& alter,
                                  const ViewOptions& view, PlainReplace& replace) {
    const WordCounter shown =
        sort_word_counter(filter_word_counter(alter_temp_tessary(stored, alter), view),
                          {SortColumn::Word, SortOrder::Asc});
    PlainPreview p;
    std::set<std::string> unchanged;
    for (const WordCount& row : shown) {
        const std::string result = replace(row.word);
        if (result == row.word) {
            unchanged.insert(row.word);
            continue;
        }
        p.words.push_back(row.word);
        p.results.push_back(result);
        p.occurrences += row.count;
        if (result.empty()) {
            ++p.emptied;
            p.emptied_occurrences += row.count;
        } else if (p.first_refused.empty() && refused(result)) {
            p.first_refused = row.word;
        }
    }
    for (const std::string& result : p.results) p.merging += unchanged.count(result);
    return p;
}

// Each stored entry that is a shown word becomes its result; an empty result removes it.
inline std::vector<std::string> plain_apply(const std::vector<std::string>& stored,
                                            const PlainPreview& preview) {
    std::map<std::string, std::string> result_of;
    for (std::size_t k = 0; k < preview.words.size(); ++k)
        result_of[preview.words[k]] = preview.results[k];
    std::vector<std::string> out;
    for (const std::string& entry : stored) {
        const auto at = result_of.find(entry);
        if (at == result_of.end()) {
            out.emplace_back(entry);
        } else if (!at->second.empty()) {
            out.push_back(at->second);
        }
    }
    return out;
}

}  // namespace tessary
