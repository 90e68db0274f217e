// WordTableCache: counted distinct words per working list, sort orders per column and direction.
#include "engine/table/word_table_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "engine/edits/altered_edits.h"
#include "engine/edits/counted_edits.h"
#include "engine/edits/order_edits.h"
#include "engine/orders/word_orders.h"
#include "engine/support/huge_pages.h"
#include "engine/support/memory_budget.h"
#include "engine/unicode/unicode_text.h"

namespace tessary {
namespace {

constexpr AlterOptions kNoAlteration{};
// Below this many distinct words every edit is followed, however many of them it changes.
constexpr std::size_t kMinRecountedWords = 100'000;

using Order = WordTable::Order;

std::size_t column_slot(SortColumn column) {
    switch (column) {
        case SortColumn::Word:
            return 0;
        case SortColumn::Length:
            return 1;
        case SortColumn::Count:
            return 2;
        case SortColumn::None:
            break;
    }
    return 0;
}

// The length in code points of every word.
std::vector<std::uint32_t> word_lengths(const WordList& words) {
    std::vector<std::uint32_t> lengths;
    reserve_huge(lengths, words.size());
    for (std::string_view word : words) {
        lengths.push_back(static_cast<std::uint32_t>(code_point_length(word)));
    }
    return lengths;
}

// Marks every word equal to `needle`.
void mark_equal(const WordList& words, std::string_view needle, std::vector<std::uint8_t>& marks) {
    for (std::size_t k = 0; k < words.size(); ++k) marks[k] = words[k] == needle;
}

// Marks every word holding `needle` (not empty): one substring scan over the whole arena,
// keeping the hits that lie inside a single word.
void mark_containing(const WordList& words, std::string_view needle,
                     std::vector<std::uint8_t>& marks) {
    if (words.byte_size() == 0) return;
    // The words lie one after another in one arena (see WordList).
    const char* const base = words[0].data();
    const std::size_t total = words.byte_size();
    const auto word_end = [&](std::size_t k) {
        const std::string_view word = words[k];
        return static_cast<std::size_t>(word.data() - base) + word.size();
    };
    std::size_t from = 0;
    std::size_t k = 0;
    while (from + needle.size() <= total) {
        const void* hit = memmem(base + from, total - from, needle.data(), needle.size());
        if (hit == nullptr) break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
        while (word_end(k) <= at) ++k;  // the word holding byte `at`
        const std::size_t end = word_end(k);
        if (at + needle.size() <= end) {
            marks[k] = 1;
            from = end;
        } else {
            from = at + 1;
        }
    }
}

// Everything derived from one counted working list: orders and search helpers, each built
// when first asked for.
class WorkingSet {
public:
    WorkingSet(const AlterOptions& options, std::shared_ptr<CountedWords> counted)
        : options_(options), counted_(std::move(counted)) {
        totals_.unique_words = counted_->words.size();
        for (std::uint64_t count : counted_->counts) totals_.total_words += count;
    }

    const AlterOptions& options() const noexcept { return options_; }
    std::shared_ptr<const CountedWords> counted() const noexcept { return counted_; }
    const Totals& totals() const noexcept { return totals_; }
    std::shared_ptr<const WordList> materialized;  // the working list, once asked for

    // Every distinct word in the order of the sort state (stable, ties by first occurrence).
    std::shared_ptr<const Order> order(const SortState& sort) {
        if (sort.selected_col == SortColumn::None) {
            if (!identity_) identity_ = share(identity_order(counted_->words.size()));
            return identity_;
        }
        Orders& orders = orders_[column_slot(sort.selected_col)];
        if (!orders.ascending) {
            AscendingOrder ascending = ascending_order(sort.selected_col);
            orders.tied_with_previous = std::move(ascending.tied_with_previous);
            orders.ascending = share(std::move(ascending.order));
        }
        if (sort.sorting_order != SortOrder::Desc) return orders.ascending;
        if (!orders.descending) {
            orders.descending =
                share(descending_from(*orders.ascending, orders.tied_with_previous));
        }
        return orders.descending;
    }

    // Per distinct word: 1 when it passes the search and the category filter. The buffer is
    // kept for the next keystroke.
    const std::vector<std::uint8_t>& select(const ViewOptions& view) {
        const std::size_t n = counted_->words.size();
        marks_.assign(n, view.search_text.empty() ? 1 : 0);
        if (!view.search_text.empty()) mark_search(view, marks_);
        if (view.filter != CategoryFilter::All) {
            const std::vector<std::uint8_t>& alpha = alpha_flags();
            const std::uint8_t wanted = view.filter == CategoryFilter::Alpha ? 1 : 0;
            for (std::size_t k = 0; k < n; ++k) marks_[k] &= alpha[k] == wanted;
        }
        return marks_;
    }

    // The ascending order of a column when it has been built, else null.
    const Order* built_ascending(SortColumn column) const {
        return orders_[column_slot(column)].ascending.get();
    }

    // Takes an ascending order that was found another way.
    void adopt_ascending(SortColumn column, AscendingOrder ascending) {
        Orders& orders = orders_[column_slot(column)];
        orders.tied_with_previous = std::move(ascending.tied_with_previous);
        orders.ascending = share(std::move(ascending.order));
        orders.descending.reset();
    }

    // Builds what the first search or filter needs.
    void prepare_search() {
        lowered_words();
        alpha_flags();
    }

    // Follows an edit of the counted words: the counts, the orders and search helpers built
    // so far are updated where the edit touches them, in one pass each. What no table shows
    // (the stored words' counts while an alteration is shown) is edited in place; what a table
    // shows is written anew, into the buffers of the generation before once no table shows
    // that one any more.
    void apply_edit(const CountedEdit& edit) {
        const bool counts_only = changes_counts_only(*counted_, edit);
        const std::size_t old_size = counted_->words.size();
        for (std::uint32_t k : edit.removed) totals_.total_words -= counted_->counts[k];
        for (const CountedEdit::Added& a : edit.added) totals_.total_words += a.count;
        if (unshared(counted_)) {
            apply_counted_edit_in_place(*counted_, edit);
        } else {
            std::shared_ptr<CountedWords> counted = recycled(spare_counted_);
            apply_counted_edit(*counted_, edit, *counted);
            spare_counted_ = std::exchange(counted_, std::move(counted));
        }
        for (SortColumn column : {SortColumn::Word, SortColumn::Length, SortColumn::Count}) {
            Orders& orders = orders_[column_slot(column)];
            // Keys of Word and Length stay with their words; the indices stay too.
            if (!orders.ascending || (counts_only && column != SortColumn::Count)) continue;
            reorder(orders, edit, column);
        }
        if (counted_->words.size() != old_size) identity_.reset();
        if (!counts_only) follow_search_helpers(edit);
        materialized.reset();
        totals_.unique_words = counted_->words.size();
    }

private:
    // The orders of one column; the ties of the ascending one give the descending one.
    struct Orders {
        std::shared_ptr<Order> ascending;
        std::shared_ptr<const Order> descending;
        TieFlags tied_with_previous;
        // The buffers of the order before the last edit, for the next one.
        std::shared_ptr<Order> spare;
        TieFlags spare_ties;
    };

    static std::shared_ptr<Order> share(Order order) {
        return std::make_shared<Order>(std::move(order));
    }

    void reorder(Orders& orders, const CountedEdit& edit, SortColumn column) {
        AscendingOrder ascending;
        if (unshared(orders.ascending)) {
            ascending.order = std::move(*orders.ascending);
            ascending.tied_with_previous = std::move(orders.tied_with_previous);
            reorder_after_edit(ascending.order, ascending.tied_with_previous, edit, column,
                               *counted_, ascending);
            *orders.ascending = std::move(ascending.order);
            orders.tied_with_previous = std::move(ascending.tied_with_previous);
        } else {
            std::shared_ptr<Order> buffer = recycled(orders.spare);
            ascending.order = std::move(*buffer);
            ascending.tied_with_previous = std::move(orders.spare_ties);
            reorder_after_edit(*orders.ascending, orders.tied_with_previous, edit, column,
                               *counted_, ascending);
            *buffer = std::move(ascending.order);
            orders.spare_ties =
                std::exchange(orders.tied_with_previous, std::move(ascending.tied_with_previous));
            orders.spare = std::exchange(orders.ascending, std::move(buffer));
        }
        if (orders.descending) {
            orders.descending =
                share(descending_from(*orders.ascending, orders.tied_with_previous));
        }
    }

    // The rule that decides between editing in place and copying. A generation of the
    // counted words or of an order is shared with every table handed out (and every tool that
    // holds one): while anyone but the cache holds it, an edit writes a new generation and the
    // holders keep seeing what they saw; once the cache is its only holder, it is edited in
    // place, or its buffers take the next generation. Every such choice asks this.
    template <typename T>
    static bool unshared(const std::shared_ptr<T>& generation) {
        return generation && generation.use_count() == 1;
    }

    // The buffers of a generation replaced by the last edit, to write the next one into, once
    // no table shows that generation any more: reusing memory already touched spares the
    // page faults of fresh memory. Else a new object.
    template <typename T>
    static std::shared_ptr<T> recycled(std::shared_ptr<T>& spare) {
        std::shared_ptr<T> taken = std::move(spare);
        if (unshared(taken)) return taken;
        return std::make_shared<T>();
    }

    AscendingOrder ascending_order(SortColumn column) const {
        switch (column) {
            case SortColumn::Word:
                return order_by_word(*counted_);
            case SortColumn::Length:
                return order_by_value(word_lengths(counted_->words));
            default:
                return order_by_value(counted_->counts);
        }
    }

    void mark_search(const ViewOptions& view, std::vector<std::uint8_t>& marks) {
        std::string lowered_search;
        std::string_view needle = view.search_text;
        const WordList* words = &counted_->words;
        if (!view.match_case) {
            lowered_search = to_lower(view.search_text);
            needle = lowered_search;
            words = &lowered_words();
        }
        if (view.match_word) {
            mark_equal(*words, needle, marks);
        } else {
            mark_containing(*words, needle, marks);
        }
    }

    void follow_search_helpers(const CountedEdit& edit) {
        if (lowered_) {
            WordList added_words;
            for (const CountedEdit::Added& a : edit.added) added_words.push_back(a.word);
            const WordList added_lowered = lower_words(added_words);
            edit_word_list(*lowered_, edit, {added_lowered.begin(), added_lowered.end()});
        }
        if (alpha_) {
            splice_values(
                *alpha_, edit,
                [](const CountedEdit::Added& a) {
                    return static_cast<std::uint8_t>(is_alpha_word(a.word));
                },
                spare_alpha_);
            std::swap(*alpha_, spare_alpha_);
        }
    }

    const WordList& lowered_words() {
        if (!lowered_) lowered_.emplace(lower_words(counted_->words));
        return *lowered_;
    }

    const std::vector<std::uint8_t>& alpha_flags() {
        if (!alpha_) {
            alpha_.emplace();
            reserve_huge(*alpha_, counted_->words.size());
            for (std::string_view word : counted_->words) alpha_->push_back(is_alpha_word(word));
        }
        return *alpha_;
    }

    AlterOptions options_;
    std::shared_ptr<CountedWords> counted_;
    std::shared_ptr<CountedWords> spare_counted_;  // the generation before the last edit
    Totals totals_;
    std::shared_ptr<const Order> identity_;
    std::array<Orders, 3> orders_;
    std::optional<WordList> lowered_;
    std::optional<std::vector<std::uint8_t>> alpha_;
    std::vector<std::uint8_t> spare_alpha_;
    std::vector<std::uint8_t> marks_;
};

WordTable select_rows(WorkingSet& set, const std::shared_ptr<const Order>& order,
                      const ViewOptions& view) {
    if (view.search_text.empty() && view.filter == CategoryFilter::All) {
        return WordTable(set.counted(), order, set.totals());
    }
    // A stable sort followed by the filter equals the filter followed by the stable sort.
    const std::vector<std::uint8_t>& marks = set.select(view);
    const std::vector<std::uint64_t>& counts = set.counted()->counts;
    Totals totals;
    for (std::size_t k = 0; k < marks.size(); ++k) {  // in index order, to read counts in turn
        totals.unique_words += marks[k];
        totals.total_words += marks[k] * counts[k];
    }
    Order rows;
    reserve_huge(rows, totals.unique_words);
    for (std::uint32_t k : *order) {
        if (marks[k] != 0) rows.push_back(k);
    }
    return WordTable(set.counted(), std::make_shared<const Order>(std::move(rows)), totals);
}

}  // namespace

WordCounter WordTable::to_counter() const {
    WordCounter counter;
    counter.reserve(row_count());
    for (std::size_t i = 0; i < row_count(); ++i) {
        const WordRow r = row(i);
        counter.push_back({std::string(r.word), r.count});
    }
    return counter;
}

struct WordTableCache::State {
    std::weak_ptr<const WordList> stored;  // the stored list last counted
    std::unique_ptr<WorkingSet> unaltered;
    std::unique_ptr<WorkingSet> altered;          // for the last alteration options other than none
    AlteredSources altered_sources;               // where the unaltered words went in `altered`
    std::optional<AlterOptions> current_options;  // those of the last refresh that finished
    std::uint64_t stored_generation = 0;          // see WordTableCache::stored_generation

    // Per edit step done since the list was counted, last on top: the step's fingerprint and
    // the edit that takes it back. Undos come last-in, first-out, so the top one is the next.
    struct UndoRecord {
        EditStep::Kind kind;
        std::size_t positions;
        std::size_t old_words;
        std::size_t new_words;
        std::string first_new_word;
        CountedEdit undo;
        static std::string first_new_word_of(const EditStep& step) {
            return step.new_words.empty() ? std::string() : std::string(step.new_words[0]);
        }
        bool matches(const EditStep& step) const {
            return kind == step.kind && positions == step.positions.size() &&
                   old_words == step.old_words.size() && new_words == step.new_words.size() &&
                   first_new_word == first_new_word_of(step);
        }
    };
    std::vector<UndoRecord> undo_records;

    // The working set of the last refresh, or null before the first.
    WorkingSet* current() const {
        if (!current_options) return nullptr;
        if (current_options->none()) return unaltered.get();
        return altered && altered->options() == *current_options ? altered.get() : nullptr;
    }

    void forget() {
        undo_records.clear();
        stored.reset();
        current_options.reset();
        altered.reset();
        altered_sources = {};
        unaltered.reset();
    }

    void use_stored(const std::shared_ptr<const WordList>& list) {
        if (stored.lock() == list) return;
        // Forget the old list first: the old counts are not held while counting anew, and a
        // failed count leaves nothing that looks valid.
        forget();
        ++stored_generation;
        unaltered = std::make_unique<WorkingSet>(
            kNoAlteration, std::make_shared<CountedWords>(count_words(*list)));
        stored = list;
    }

    WorkingSet& working_set(const AlterOptions& options) {
        if (options.none()) return *unaltered;
        if (!altered || altered->options() != options) {
            altered.reset();
            altered = make_altered(options);
        }
        return *altered;
    }

    // Updates the counts for a step done or undone; false when they do not fit it.
    bool follow_step(const EditStep& step, bool undone) {
        if (undone) {
            if (undo_records.empty() || !undo_records.back().matches(step)) return false;
            const CountedEdit edit = std::move(undo_records.back().undo);
            undo_records.pop_back();
            apply_counted(edit);
            return true;
        }
        // An edit of most of the distinct words costs more to follow, word by word through every
        // kept order, than a fresh count of the list; its undo then counts again too.
        const std::size_t distinct = unaltered->counted()->words.size();
        if (distinct >= kMinRecountedWords &&
            step.old_words.size() + step.new_words.size() > distinct / 2)
            return false;
        std::optional<CountedEdit> edit = counted_edit_of(*unaltered->counted(), step);
        if (!edit) return false;
        undo_records.push_back({step.kind, step.positions.size(), step.old_words.size(),
                                step.new_words.size(), UndoRecord::first_new_word_of(step),
                                inverse_of(*unaltered->counted(), *edit)});
        apply_counted(*edit);
        return true;
    }

    // An edit of the unaltered counted words, followed by the altered ones.
    void apply_counted(const CountedEdit& edit) {
        // Altered words no longer shown are counted again if the switch comes back, rather
        // than kept in step with every edit meanwhile.
        if (altered && current() != altered.get()) {
            altered.reset();
            altered_sources = {};
        }
        if (altered) {
            const CountedEdit altered_edit =
                follow_stored_edit(*unaltered->counted(), edit, *altered->counted(),
                                   altered->options(), altered_sources);
            altered->apply_edit(altered_edit);
        }
        unaltered->apply_edit(edit);
    }

    std::unique_ptr<WorkingSet> make_altered(const AlterOptions& options) {
        // Refused before it starts when the altered words would not fit, as an open is.
        const WordList& distinct = unaltered->counted()->words;
        require_memory(alteration_memory_estimate(distinct.byte_size(), distinct.size()));
        std::vector<std::uint32_t> altered_index;
        auto counted = std::make_shared<CountedWords>(
            count_altered(*unaltered->counted(), options, &altered_index));
        auto set = std::make_unique<WorkingSet>(options, counted);
        // When words are only lower-cased the Word order follows from the stored one.
        const Order* source_order =
            options.lower_case_only() ? unaltered->built_ascending(SortColumn::Word) : nullptr;
        if (source_order != nullptr) {
            set->adopt_ascending(SortColumn::Word, lowered_word_order(*source_order, altered_index,
                                                                      counted->words.size()));
        }
        altered_sources = sources_of(std::move(altered_index), counted->words.size());
        return set;
    }
};

WordTableCache::WordTableCache() : state_(std::make_unique<State>()) {}
WordTableCache::~WordTableCache() = default;

WordTable WordTableCache::refresh(const std::shared_ptr<const WordList>& stored,
                                  const AlterOptions& alter, const ViewOptions& view,
                                  const SortState& sort) {
    static const auto empty_list = std::make_shared<const WordList>();
    state_->use_stored(stored ? stored : empty_list);
    WorkingSet& set = state_->working_set(alter);
    state_->current_options = alter;
    return select_rows(set, set.order(sort), view);
}

void WordTableCache::stored_edited(const EditStep& step, bool undone) {
    // The steps after it were done after it and are taken back before it.
    if (undone) {
        for (auto next = step.then.rbegin(); next != step.then.rend(); ++next)
            stored_edited(*next, true);
    }
    stored_edited_alone(step, undone);
    if (!undone) {
        for (const EditStep& next : step.then) stored_edited(next, false);
    }
}

void WordTableCache::stored_edited_alone(const EditStep& step, bool undone) {
    State& state = *state_;
    if (!state.unaltered || !step.changes_list_itself()) return;
    ++state.stored_generation;
    try {
        if (!state.follow_step(step, undone)) state.forget();
    } catch (...) {
        state.forget();
        throw;
    }
}

void WordTableCache::prepare_search() {
    if (WorkingSet* set = state_->current()) set->prepare_search();
}

std::shared_ptr<const WordList> WordTableCache::working_list() const {
    WorkingSet* set = state_->current();
    if (set == nullptr) return nullptr;
    if (set->options().none()) return state_->stored.lock();
    if (set->options().remove_duplicates) {
        // Keeping each first occurrence makes the working list the distinct words themselves.
        return std::shared_ptr<const WordList>(set->counted(), &set->counted()->words);
    }
    if (!set->materialized) {
        const std::shared_ptr<const WordList> stored = state_->stored.lock();
        if (!stored) return nullptr;
        set->materialized = std::make_shared<const WordList>(alter_words(*stored, set->options()));
    }
    return set->materialized;
}

std::size_t WordTableCache::working_size() const {
    const WorkingSet* set = state_->current();
    return set == nullptr ? 0 : static_cast<std::size_t>(set->totals().total_words);
}

std::uint64_t WordTableCache::stored_generation() const noexcept {
    return state_->stored_generation;
}

std::shared_ptr<const CountedWords> WordTableCache::stored_counted() const {
    return state_->unaltered ? state_->unaltered->counted() : nullptr;
}

}  // namespace tessary
