// Altered counted words after an edit: only the altered words whose sources the edit touches
// are worked out again; every other altered word keeps its count and its place.
//
// Four index spaces meet here, each with a type of its own so that a mix-up does not compile:
//
//     StoredBefore --edit (NewIndex)--------------> StoredAfter
//        |     ^                                       |     ^
//        |     | first_source                          |     | first_source
//        v     |                                       v     |
//     AlteredBefore --the altered edit worked out--> AlteredAfter
//
// A stored word alters to one altered word (altered_index, or none when the alteration drops
// it); an altered word's first source is the first stored word that alters to it, and the
// altered words stand in the order of their first sources. The edit of the stored words is
// given; this file works out the edit of the altered words that follows it, then moves both
// maps to the after spaces. An index without a value says what it means where it is kept:
// an altered word new with the edit, a word with no source kept, a word gone.
#include "engine/edits/altered_edits.h"

#include <algorithm>
#include <compare>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>

#include "engine/stored/word_matcher.h"
#include "engine/support/probe_table.h"
#include "engine/support/word_hash.h"

namespace tessary {
namespace {

// An index into one of the four spaces; without a value it orders after every index.
template <typename Space>
struct Index {
    std::uint32_t value = kDroppedWord;
    constexpr Index() = default;
    explicit constexpr Index(std::uint32_t v) : value(v) {}
    explicit constexpr Index(std::size_t v) : value(static_cast<std::uint32_t>(v)) {}
    constexpr bool has_value() const noexcept { return value != kDroppedWord; }
    friend constexpr auto operator<=>(Index, Index) = default;
};
using StoredBefore = Index<struct StoredBeforeSpace>;
using StoredAfter = Index<struct StoredAfterSpace>;
using AlteredBefore = Index<struct AlteredBeforeSpace>;
using AlteredAfter = Index<struct AlteredAfterSpace>;

// The maps and the edits, read in their spaces.
AlteredBefore altered_of(const AlteredSources& sources, StoredBefore u) {
    return AlteredBefore(sources.altered_index[u.value]);
}
StoredBefore first_source_of(const AlteredSources& sources, AlteredBefore a) {
    return StoredBefore(sources.first_source[a.value]);
}
StoredAfter after_edit(const NewIndex& stored_index, StoredBefore u) {
    return u.has_value() ? StoredAfter(stored_index(u.value)) : StoredAfter();
}
bool removed_by(const CountedEdit& edit, StoredBefore u) {
    return std::binary_search(edit.removed.begin(), edit.removed.end(), u.value);
}

// An altered word whose sources the edit touches: one that was there, or a new one.
struct Touched {
    AlteredBefore index;              // no value: new among the altered words
    std::string word;                 // a new word's text
    std::uint64_t removed_count = 0;  // entries of its sources taken out
    std::uint64_t added_count = 0;    // entries of its sources put in
    StoredBefore kept_first;          // its first source kept; no value: none kept
    StoredAfter added_first;          // its first source put in; no value: none put in
    StoredAfter new_first;            // its first source after the edit; no value: gone
    AlteredAfter new_index;           // its place after the edit, once placed

    bool is_new() const noexcept { return !index.has_value(); }
};

// The touched words, found by their old index or, for a new one, by its text, through two
// probe tables of slots plus one.
class TouchedWords {
public:
    // The slot of the touched word that was at `index` among the altered words.
    std::size_t old_word(AlteredBefore index) {
        const auto [entry, inserted] = by_index_.find_or_insert(
            index_hash(index), [&](std::uint32_t e) { return words_[e - 1].index == index; },
            [&] { return add_word(); });
        if (inserted) {
            words_.back().index = index;
            if (by_index_.overfull()) put_back(by_index_, false);
        }
        return entry - 1;
    }
    // The slot of a touched word new among the altered words.
    std::size_t new_word(const std::string& word) {
        const auto [entry, inserted] = by_word_.find_or_insert(
            hash_word(word),
            [&](std::uint32_t e) { return words_[e - 1].is_new() && words_[e - 1].word == word; },
            [&] { return add_word(); });
        if (inserted) {
            words_.back().word = word;
            if (by_word_.overfull()) put_back(by_word_, true);
        }
        return entry - 1;
    }
    Touched& operator[](std::size_t slot) { return words_[slot]; }
    const Touched& operator[](std::size_t slot) const { return words_[slot]; }
    // The touched word that was at `index` among the altered words, or null.
    const Touched* find_old(AlteredBefore index) const {
        const std::uint32_t entry = by_index_.find(
            index_hash(index), [&](std::uint32_t e) { return words_[e - 1].index == index; });
        return entry == ProbeTable<>::kEmpty ? nullptr : &words_[entry - 1];
    }
    std::vector<Touched>& words() { return words_; }

    static constexpr std::size_t kNoSlot = ~std::size_t{0};
    std::vector<std::size_t> added_slot;  // per word put in: the slot of its altered word

private:
    static std::uint64_t index_hash(AlteredBefore index) noexcept { return mix_hash(index.value); }

    std::uint32_t add_word() {
        words_.emplace_back();
        return static_cast<std::uint32_t>(words_.size());
    }

    // Grows one table and puts back the words it holds: the new ones or the old ones.
    void put_back(ProbeTable<>& table, bool new_words) {
        table.grow_empty();
        for (std::size_t slot = 0; slot < words_.size(); ++slot) {
            const Touched& t = words_[slot];
            if (t.is_new() != new_words) continue;
            table.insert_new(new_words ? hash_word(t.word) : index_hash(t.index),
                             static_cast<std::uint32_t>(slot + 1));
        }
    }

    std::vector<Touched> words_;
    ProbeTable<> by_index_{16};
    ProbeTable<> by_word_{16};
};

// Counts the sources the edit takes out and puts in, per altered word.
void touch_sources(const CountedWords& stored, const CountedEdit& edit, const CountedWords& altered,
                   const AlterOptions& options, const AlteredSources& sources,
                   TouchedWords& touched) {
    for (std::uint32_t r : edit.removed) {
        const AlteredBefore a = altered_of(sources, StoredBefore(r));
        if (a.has_value()) touched[touched.old_word(a)].removed_count += stored.counts[r];
    }
    std::vector<std::string> forms(edit.added.size());
    std::vector<bool> kept(edit.added.size());
    std::string scratch;
    for (std::size_t i = 0; i < edit.added.size(); ++i)
        kept[i] = append_altered_word(edit.added[i].word, options, forms[i], scratch);
    // Each distinct form is looked up once among the altered words: first_form[i] is the first
    // form equal to form i, found_at[j] where form j stands among the altered words.
    std::vector<std::uint32_t> first_form(forms.size());
    std::vector<AlteredBefore> found_at(forms.size());
    {
        ProbeTable<> distinct_forms(forms.size());
        std::vector<std::string_view> wanted;
        std::vector<std::uint32_t> wanted_form;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            if (!kept[i]) continue;
            const auto [entry, inserted] = distinct_forms.find_or_insert(
                hash_word(forms[i]), [&](std::uint32_t e) { return forms[e - 1] == forms[i]; },
                [&] { return static_cast<std::uint32_t>(i + 1); });
            first_form[i] = entry - 1;
            if (!inserted) continue;
            wanted.push_back(forms[i]);
            wanted_form.push_back(static_cast<std::uint32_t>(i));
        }
        for_each_match(altered.words, WordMatcher(wanted),
                       [&](std::size_t a, std::string_view, std::uint32_t w) {
                           found_at[wanted_form[w]] = AlteredBefore(a);
                       });
    }
    touched.added_slot.assign(edit.added.size(), TouchedWords::kNoSlot);
    for (std::size_t i = 0; i < edit.added.size(); ++i) {
        if (!kept[i]) continue;
        const AlteredBefore a = found_at[first_form[i]];
        const std::size_t slot = a.has_value() ? touched.old_word(a) : touched.new_word(forms[i]);
        touched.added_slot[i] = slot;
        Touched& t = touched[slot];
        t.added_count += edit.added[i].count;
        t.added_first = std::min(t.added_first, StoredAfter(edit.added[i].index));
    }
}

// The first kept source of each altered word that was there: its old first source unless the
// edit took that out, else the next source that stays, found in one pass from there on.
void find_kept_first(const CountedEdit& edit, const CountedWords& altered,
                     const AlterOptions& options, const AlteredSources& sources,
                     std::vector<Touched>& touched) {
    std::vector<Touched*> lost;  // ascending by altered index
    for (Touched& t : touched) {
        if (t.is_new()) continue;
        const StoredBefore first = first_source_of(sources, t.index);
        if (!removed_by(edit, first)) {
            t.kept_first = first;
        } else if (options.remove_duplicates || altered.counts[t.index.value] > t.removed_count) {
            lost.push_back(&t);  // some other source stays: the scan below finds the first
        }
    }
    if (lost.empty()) return;
    std::sort(lost.begin(), lost.end(),
              [](const Touched* a, const Touched* b) { return a->index < b->index; });
    const auto lost_word = [&](AlteredBefore a) -> Touched* {
        const auto it =
            std::lower_bound(lost.begin(), lost.end(), a,
                             [](const Touched* t, AlteredBefore i) { return t->index < i; });
        return it != lost.end() && (*it)->index == a ? *it : nullptr;
    };
    StoredBefore scan_from;
    for (const Touched* t : lost)
        scan_from = std::min(scan_from, first_source_of(sources, t->index));
    std::size_t missing = lost.size();
    const std::size_t stored_size = sources.altered_index.size();
    for (std::size_t i = scan_from.value; i < stored_size && missing > 0; ++i) {
        const StoredBefore u(i);
        const AlteredBefore a = altered_of(sources, u);
        if (!a.has_value() || a < lost.front()->index || a > lost.back()->index) continue;
        Touched* t = lost_word(a);
        if (t == nullptr || t->kept_first.has_value()) continue;
        if (removed_by(edit, u)) continue;
        t->kept_first = u;
        --missing;
    }
}

// The smallest stored index u before the edit such that `kept_count` kept words lie below u.
StoredBefore old_bound(const CountedEdit& edit, std::size_t kept_count, std::size_t old_size) {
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
    return StoredBefore(low);
}

// Places the touched words that stay among the altered words after the edit, which stand in
// the order of their first sources. Gives them ordered by that place.
std::vector<Touched*> place_survivors(const CountedEdit& edit, const AlteredSources& sources,
                                      std::size_t old_size, const NewIndex& stored_index,
                                      std::vector<Touched>& touched) {
    std::vector<Touched*> survivors;
    std::vector<StoredBefore> touched_firsts;  // the old first sources of the old touched
    for (Touched& t : touched) {
        if (!t.is_new()) touched_firsts.push_back(first_source_of(sources, t.index));
        t.new_first = std::min(after_edit(stored_index, t.kept_first), t.added_first);
        if (t.new_first.has_value()) survivors.push_back(&t);
    }
    std::sort(touched_firsts.begin(), touched_firsts.end());
    std::sort(survivors.begin(), survivors.end(),
              [](const Touched* a, const Touched* b) { return a->new_first < b->new_first; });
    const std::vector<std::uint32_t> added = added_indices(edit);  // stored, after
    const std::vector<std::uint32_t>& first_source = sources.first_source;
    for (std::size_t k = 0; k < survivors.size(); ++k) {
        // The untouched altered words before it are those whose first source, kept, lies
        // before its own.
        const StoredAfter first = survivors[k]->new_first;
        const auto added_below = static_cast<std::size_t>(
            std::lower_bound(added.begin(), added.end(), first.value) - added.begin());
        const StoredBefore bound = old_bound(edit, first.value - added_below, old_size);
        const auto all_below =
            std::lower_bound(first_source.begin(), first_source.end(), bound.value) -
            first_source.begin();
        const auto touched_below =
            std::lower_bound(touched_firsts.begin(), touched_firsts.end(), bound) -
            touched_firsts.begin();
        survivors[k]->new_index =
            AlteredAfter(static_cast<std::size_t>(all_below - touched_below) + k);
    }
    return survivors;
}

CountedEdit altered_edit(const CountedWords& altered, const AlterOptions& options,
                         std::vector<Touched>& touched, const std::vector<Touched*>& survivors) {
    CountedEdit out;
    for (const Touched& t : touched) {
        if (!t.is_new()) out.removed.push_back(t.index.value);
    }
    std::sort(out.removed.begin(), out.removed.end());
    out.added.reserve(survivors.size());
    for (const Touched* t : survivors) {
        const bool old = !t->is_new();
        const std::uint64_t before = old ? altered.counts[t->index.value] : 0;
        const std::uint64_t count =
            options.remove_duplicates ? 1 : before - t->removed_count + t->added_count;
        out.added.push_back({t->new_index.value,
                             old ? std::string(altered.words[t->index.value]) : t->word, count});
    }
    return out;
}

// The sources after both edits, in place.
void update_sources(const CountedEdit& edit, const CountedEdit& altered_edit,
                    AlteredSources& sources, const NewIndex& stored_index,
                    const TouchedWords& touched, const std::vector<Touched*>& survivors) {
    const NewIndex altered_index_of(altered_edit, sources.first_source.size());
    // Per stored word, its altered word: from AlteredBefore to AlteredAfter.
    move_kept_values(sources.altered_index, edit, [&](std::uint32_t value) {
        const AlteredBefore a(value);
        if (!a.has_value()) return kDroppedWord;
        const std::uint32_t moved = altered_index_of(a.value);
        if (moved != kDroppedWord) return moved;
        const Touched* t = touched.find_old(a);
        return t == nullptr ? kDroppedWord : t->new_index.value;
    });
    for (std::size_t i = 0; i < edit.added.size(); ++i) {
        const std::size_t slot = touched.added_slot[i];
        sources.altered_index[edit.added[i].index] =
            slot == TouchedWords::kNoSlot ? kDroppedWord : touched[slot].new_index.value;
    }
    // Per altered word, its first source: from StoredBefore to StoredAfter.
    move_kept_values(sources.first_source, altered_edit, [&](std::uint32_t value) {
        return after_edit(stored_index, StoredBefore(value)).value;
    });
    for (const Touched* t : survivors)
        sources.first_source[t->new_index.value] = t->new_first.value;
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

namespace {

// The same for an alteration that keeps every word: the altered words are the stored ones, so
// the altered edit is the stored one (with every count 1 under Remove Duplicates), and each
// stored word stays its own source.
CountedEdit follow_with_every_word_kept(const CountedWords& stored, const CountedEdit& edit,
                                        const AlterOptions& options, AlteredSources& sources) {
    CountedEdit out = edit;
    if (options.remove_duplicates) {
        for (CountedEdit::Added& added : out.added) added.count = 1;
    }
    const std::size_t size = stored.words.size() - edit.removed.size() + edit.added.size();
    sources.altered_index.resize(size);
    std::iota(sources.altered_index.begin(), sources.altered_index.end(), 0U);
    sources.first_source = sources.altered_index;
    return out;
}

}  // namespace

CountedEdit follow_stored_edit(const CountedWords& stored, const CountedEdit& edit,
                               const CountedWords& altered, const AlterOptions& options,
                               AlteredSources& sources) {
    if (options.keeps_every_word())
        return follow_with_every_word_kept(stored, edit, options, sources);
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
