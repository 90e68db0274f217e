// Altered counted words after an edit: only the altered words whose sources the edit touches
// are worked out again; every other altered word keeps its count and its place.
#include "engine/edits/altered_edits.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/stored/word_matcher.h"

namespace tessary {
namespace {

// An altered word whose sources the edit touches: one that was there, or a new one.
struct Touched {
    std::uint32_t index = kDroppedWord;        // among the altered words before; none when new
    std::string word;                          // a new word's text
    std::uint64_t removed_count = 0;           // entries of its sources taken out
    std::uint64_t added_count = 0;             // entries of its sources put in
    std::uint32_t kept_first = kDroppedWord;   // its first source kept (stored index before)
    std::uint32_t added_first = kDroppedWord;  // its first source put in (stored index after)
    std::uint32_t new_first = kDroppedWord;    // its first source after the edit; none: gone
    std::uint32_t new_index = kDroppedWord;    // among the altered words after the edit
};

class TouchedWords {
public:
    // The slot of the touched word that was at `index` among the altered words.
    std::size_t old_word(std::uint32_t index) {
        const auto [it, inserted] = by_index_.try_emplace(index, words_.size());
        if (inserted) words_.push_back(Touched{.index = index, .word = {}});
        return it->second;
    }
    // The slot of a touched word new among the altered words.
    std::size_t new_word(const std::string& word) {
        const auto [it, inserted] = by_word_.try_emplace(word, words_.size());
        if (inserted) words_.push_back(Touched{.index = kDroppedWord, .word = word});
        return it->second;
    }
    Touched& operator[](std::size_t slot) { return words_[slot]; }
    const Touched& operator[](std::size_t slot) const { return words_[slot]; }
    // The touched word that was at `index` among the altered words, or null.
    const Touched* find_old(std::uint32_t index) const {
        const auto it = by_index_.find(index);
        return it == by_index_.end() ? nullptr : &words_[it->second];
    }
    std::vector<Touched>& words() { return words_; }

    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::vector<std::size_t> added_slot;  // per word put in: the slot of its altered word

private:
    std::vector<Touched> words_;
    std::unordered_map<std::uint32_t, std::size_t> by_index_;
    std::unordered_map<std::string, std::size_t> by_word_;
};

// Counts the sources the edit takes out and puts in, per altered word.
void touch_sources(const CountedWords& stored, const CountedEdit& edit, const CountedWords& altered,
                   const AlterOptions& options, const AlteredSources& sources,
                   TouchedWords& touched) {
    for (std::uint32_t r : edit.removed) {
        const std::uint32_t a = sources.altered_index[r];
        if (a != kDroppedWord) touched[touched.old_word(a)].removed_count += stored.counts[r];
    }
    std::vector<std::string> forms(edit.added.size());
    std::vector<bool> kept(edit.added.size());
    std::string scratch;
    for (std::size_t i = 0; i < edit.added.size(); ++i)
        kept[i] = append_altered_word(edit.added[i].word, options, forms[i], scratch);
    std::unordered_map<std::string_view, std::uint32_t> found;
    {
        std::vector<std::string_view> wanted;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (kept[i] && found.try_emplace(forms[i], kDroppedWord).second)
                wanted.push_back(forms[i]);
        }
        for_each_match(altered.words, WordMatcher(wanted),
                       [&](std::size_t a, std::string_view word, std::uint32_t) {
                           found[word] = static_cast<std::uint32_t>(a);
                       });
    }
    touched.added_slot.assign(edit.added.size(), TouchedWords::kNoSlot);
    for (std::size_t i = 0; i < edit.added.size(); ++i) {
        if (!kept[i]) continue;
        const std::uint32_t a = found.at(forms[i]);
        const std::size_t slot =
            a == kDroppedWord ? touched.new_word(forms[i]) : touched.old_word(a);
        touched.added_slot[i] = slot;
        Touched& t = touched[slot];
        t.added_count += edit.added[i].count;
        t.added_first = std::min(t.added_first, edit.added[i].index);
    }
}

// The first kept source of each altered word that was there: its old first source unless the
// edit took that out, else the next source that stays, found in one pass from there on.
void find_kept_first(const CountedEdit& edit, const CountedWords& altered,
                     const AlterOptions& options, const AlteredSources& sources,
                     std::vector<Touched>& touched) {
    const auto removed = [&](std::uint32_t u) {
        return std::binary_search(edit.removed.begin(), edit.removed.end(), u);
    };
    std::vector<Touched*> lost;  // ascending by altered index
    for (Touched& t : touched) {
        if (t.index == kDroppedWord) continue;
        const std::uint32_t first = sources.first_source[t.index];
        if (!removed(first)) {
            t.kept_first = first;
        } else if (options.remove_duplicates || altered.counts[t.index] > t.removed_count) {
            lost.push_back(&t);  // some other source stays: the scan below finds the first
        }
    }
    if (lost.empty()) return;
    std::sort(lost.begin(), lost.end(),
              [](const Touched* a, const Touched* b) { return a->index < b->index; });
    const auto lost_word = [&](std::uint32_t a) -> Touched* {
        const auto it =
            std::lower_bound(lost.begin(), lost.end(), a,
                             [](const Touched* t, std::uint32_t i) { return t->index < i; });
        return it != lost.end() && (*it)->index == a ? *it : nullptr;
    };
    std::uint32_t scan_from = kDroppedWord;
    for (const Touched* t : lost) scan_from = std::min(scan_from, sources.first_source[t->index]);
    std::size_t missing = lost.size();
    const std::vector<std::uint32_t>& altered_index = sources.altered_index;
    for (std::size_t u = scan_from; u < altered_index.size() && missing > 0; ++u) {
        const std::uint32_t a = altered_index[u];
        if (a == kDroppedWord || a < lost.front()->index || a > lost.back()->index) continue;
        Touched* t = lost_word(a);
        if (t == nullptr || t->kept_first != kDroppedWord) continue;
        if (removed(static_cast<std::uint32_t>(u))) continue;
        t->kept_first = static_cast<std::uint32_t>(u);
        --missing;
    }
}

// The smallest stored index u before the edit such that `kept_count` kept words lie below u.
std::uint32_t old_bound(const CountedEdit& edit, std::size_t kept_count, std::size_t old_size) {
    std::size_t low = kept_count;
    std::size_t high = std::min(old_size, kept_count + edit.removed.size());
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const auto removed_below = static_cast<std::size_t>(
            std::lower_bound(edit.removed.begin(), edit.removed.end(), mid) - edit.removed.begin());
        if (mid - removed_below >= kept_count)
            high = mid;
        else
            low = mid + 1;
    }
    return static_cast<std::uint32_t>(low);
}

// Places the touched words that stay among the altered words after the edit, which stand in
// the order of their first sources. Gives them ordered by that place.
std::vector<Touched*> place_survivors(const CountedEdit& edit, const AlteredSources& sources,
                                      std::size_t old_size, const NewIndex& stored_index,
                                      std::vector<Touched>& touched) {
    std::vector<Touched*> survivors;
    std::vector<std::uint32_t> touched_firsts;  // the old first sources of the old touched
    for (Touched& t : touched) {
        if (t.index != kDroppedWord) touched_firsts.push_back(sources.first_source[t.index]);
        const std::uint32_t kept =
            t.kept_first == kDroppedWord ? kDroppedWord : stored_index(t.kept_first);
        t.new_first = std::min(kept, t.added_first);
        if (t.new_first != kDroppedWord) survivors.push_back(&t);
    }
    std::sort(touched_firsts.begin(), touched_firsts.end());
    std::sort(survivors.begin(), survivors.end(),
              [](const Touched* a, const Touched* b) { return a->new_first < b->new_first; });
    const std::vector<std::uint32_t> added = added_indices(edit);
    const std::vector<std::uint32_t>& first_source = sources.first_source;
    for (std::size_t k = 0; k < survivors.size(); ++k) {
        // The untouched altered words before it are those whose first source, kept, lies
        // before its own.
        const std::uint32_t first = survivors[k]->new_first;
        const auto added_below = static_cast<std::size_t>(
            std::lower_bound(added.begin(), added.end(), first) - added.begin());
        const std::uint32_t bound = old_bound(edit, first - added_below, old_size);
        const auto all_below = std::lower_bound(first_source.begin(), first_source.end(), bound) -
                               first_source.begin();
        const auto touched_below =
            std::lower_bound(touched_firsts.begin(), touched_firsts.end(), bound) -
            touched_firsts.begin();
        survivors[k]->new_index = static_cast<std::uint32_t>(all_below - touched_below + k);
    }
    return survivors;
}

CountedEdit altered_edit(const CountedWords& altered, const AlterOptions& options,
                         std::vector<Touched>& touched, const std::vector<Touched*>& survivors) {
    CountedEdit out;
    for (const Touched& t : touched) {
        if (t.index != kDroppedWord) out.removed.push_back(t.index);
    }
    std::sort(out.removed.begin(), out.removed.end());
    out.added.reserve(survivors.size());
    for (const Touched* t : survivors) {
        const bool old = t->index != kDroppedWord;
        const std::uint64_t before = old ? altered.counts[t->index] : 0;
        const std::uint64_t count =
            options.remove_duplicates ? 1 : before - t->removed_count + t->added_count;
        out.added.push_back(
            {t->new_index, old ? std::string(altered.words[t->index]) : t->word, count});
    }
    return out;
}

// The sources after both edits, in place.
void update_sources(const CountedEdit& edit, const CountedEdit& altered_edit,
                    AlteredSources& sources, const NewIndex& stored_index,
                    const TouchedWords& touched, const std::vector<Touched*>& survivors) {
    const NewIndex altered_index_of(altered_edit, sources.first_source.size());
    move_kept_values(sources.altered_index, edit, [&](std::uint32_t a) {
        if (a == kDroppedWord) return kDroppedWord;
        const std::uint32_t moved = altered_index_of(a);
        if (moved != kDroppedWord) return moved;
        const Touched* t = touched.find_old(a);
        return t == nullptr ? kDroppedWord : t->new_index;
    });
    for (std::size_t i = 0; i < edit.added.size(); ++i) {
        const std::size_t slot = touched.added_slot[i];
        sources.altered_index[edit.added[i].index] =
            slot == TouchedWords::kNoSlot ? kDroppedWord : touched[slot].new_index;
    }
    move_kept_values(sources.first_source, altered_edit,
                     [&](std::uint32_t u) { return stored_index(u); });
    for (const Touched* t : survivors) sources.first_source[t->new_index] = t->new_first;
}

}  // namespace

AlteredSources sources_of(std::vector<std::uint32_t> altered_index, std::size_t altered_count) {
    AlteredSources sources;
    sources.first_source.assign(altered_count, kDroppedWord);
    for (std::size_t u = altered_index.size(); u-- > 0;) {
        if (altered_index[u] != kDroppedWord)
            sources.first_source[altered_index[u]] = static_cast<std::uint32_t>(u);
    }
    sources.altered_index = std::move(altered_index);
    return sources;
}

CountedEdit follow_stored_edit(const CountedWords& stored, const CountedEdit& edit,
                               const CountedWords& altered, const AlterOptions& options,
                               AlteredSources& sources) {
    TouchedWords touched;
    touch_sources(stored, edit, altered, options, sources, touched);
    find_kept_first(edit, altered, options, sources, touched.words());
    const std::size_t old_size = stored.words.size();
    const NewIndex stored_index(edit, old_size);
    const std::vector<Touched*> survivors =
        place_survivors(edit, sources, old_size, stored_index, touched.words());
    CountedEdit out = altered_edit(altered, options, touched.words(), survivors);
    update_sources(edit, out, sources, stored_index, touched, survivors);
    return out;
}

}  // namespace tessary
