// Plain references for Compare Lists: the parts and the actions by set code over the words.
// Shared by the tests and the fuzz target.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/inspect/list_comparison.h"
#include "engine/unicode/unicode_text.h"

namespace tessary::plain {

using Words = std::vector<std::string>;
using Counted = std::vector<std::pair<std::string, std::uint64_t>>;

inline Counted plain_distinct(const Words& list) {
    Counted distinct;
    std::map<std::string, std::size_t> at;
    for (const std::string& word : list) {
        const auto [it, added] = at.emplace(word, distinct.size());
        if (added) distinct.emplace_back(word, 0);
        ++distinct[it->second].second;
    }
    return distinct;
}

inline std::string key_of(const std::string& word, bool match_case) {
    return match_case ? word : to_lower(word);
}

inline std::set<std::string> keys_of(const Words& list, bool match_case) {
    std::set<std::string> keys;
    for (const std::string& word : list) keys.insert(key_of(word, match_case));
    return keys;
}

// The distinct words of `side` whose key `keys` holds (`found`) or not, with their counts.
inline Counted plain_part(const Words& side, const std::set<std::string>& keys, bool match_case,
                          bool found) {
    Counted part;
    for (const auto& [word, count] : plain_distinct(side))
        if (keys.contains(key_of(word, match_case)) == found) part.emplace_back(word, count);
    return part;
}

inline Words plain_kept(const Words& list, const std::set<std::string>& keys, bool match_case,
                        bool keep_found) {
    Words kept;
    for (const std::string& word : list)
        if (keys.contains(key_of(word, match_case)) == keep_found) kept.push_back(word);
    return kept;
}

inline Words plain_action(const Words& here, const Words& there, bool match_case,
                          CompareAction action) {
    const std::set<std::string> there_keys = keys_of(there, match_case);
    switch (action) {
        case CompareAction::RemoveFound:
            return plain_kept(here, there_keys, match_case, false);
        case CompareAction::KeepFound:
            return plain_kept(here, there_keys, match_case, true);
        case CompareAction::AddMissing:
            break;
    }
    Words added = here;
    for (const auto& [word, count] :
         plain_part(there, keys_of(here, match_case), match_case, false))
        added.push_back(word);
    return added;
}

inline Counted counted_of(const CountedWords& counted) {
    Counted out;
    for (std::size_t k = 0; k < counted.words.size(); ++k)
        out.emplace_back(std::string(counted.words[k]), counted.counts[k]);
    return out;
}

inline std::uint64_t occurrences(const Counted& part) {
    std::uint64_t total = 0;
    for (const auto& entry : part) total += entry.second;
    return total;
}

// Spellings that meet only without Match Case, with the cases where full lower-casing differs
// from the simple one (ß, final sigma, dotted capital I, title-case digraphs).
inline const Words kPool = {"apple",    "Apple",    "APPLE",    "éclair", "Éclair", "ÉCLAIR",
                            "straße",   "STRASSE",  "strasse",  "ΟΔΟΣ",   "οδος",   "οδοσ",
                            "İstanbul", "i̇stanbul", "istanbul", "Ǆemal",  "ǅemal",  "ǆemal",
                            "пример",   "ПРИМЕР",   "x",        "y",      "日本",   "z-9"};

}  // namespace tessary::plain
