// Replaying a journal on the entries it touches. The touched entries form a sub-list S; every
// other entry keeps its place relative to the others. Each element of S carries the number of
// untouched entries before it (its gap), which no edit changes: the element at S position j
// stands at j + gap[j] in the whole list. The gaps follow S through every do, undo and redo.
#include "engine/journal/journal_replay.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "engine/stored/word_matcher.h"

namespace tessary {
namespace {

using Kind = JournalEntry::Kind;

// Entries whose words do not name what they touch: the whole list or what it keeps.
bool touches_unnamed_words(const std::vector<JournalEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const JournalEntry& e) {
        return e.kind == Kind::WholeList || e.kind == Kind::KeepOnly;
    });
}

// The distinct words of `list` that are not among `kept`, in the order they first occur.
std::vector<std::string> words_not_kept(const WordList& list, const WordList& kept) {
    const std::unordered_set<std::string_view> keep(kept.begin(), kept.end());
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> removed;
    for (std::string_view word : list)
        if (!keep.contains(word) && seen.insert(word).second) removed.emplace_back(word);
    return removed;
}

// Every word an entry appends, removes, replaces or writes.
std::vector<std::string_view> named_words(const std::vector<JournalEntry>& entries) {
    std::unordered_set<std::string_view> seen;
    std::vector<std::string_view> words;
    const auto add = [&](std::string_view word) {
        if (seen.insert(word).second) words.push_back(word);
    };
    const std::function<void(const JournalEntry&)> add_entry = [&](const JournalEntry& entry) {
        for (std::string_view word : entry.words) add(word);
        for (const Replacement& replacement : entry.replacements) {
            add(replacement.new_word);
            for (const std::string& word : replacement.words) add(word);
        }
        for (const JournalEntry& next : entry.then) add_entry(next);
    };
    for (const JournalEntry& entry : entries) add_entry(entry);
    return words;
}

// Calls `visit(part)` for `step` and every step it did after it, in the order they were done.
template <typename Step, typename Visit>
void for_each_part(Step& step, Visit&& visit) {
    visit(step);
    for (auto& next : step.then) for_each_part(next, visit);
}

// The sub-list of touched entries with their gaps, and the history of the steps done on it.
class TouchedEntries {
public:
    TouchedEntries(const WordList& list, const std::vector<std::string_view>& words)
        : untouched_(list.size()) {
        if (words.empty()) return;
        for_each_match(list, WordMatcher(words),
                       [&](std::size_t i, std::string_view entry, std::uint32_t) {
                           gaps_.push_back(i - touched_.size());
                           touched_.push_back(entry);
                           positions_.push_back(i);
                       });
        untouched_ = list.size() - touched_.size();
    }

    // Replays `entry` on the sub-list; records the whole list's steps into `history`.
    void replay(const JournalEntry& entry, EditHistory& history) {
        switch (entry.kind) {
            case Kind::Append:
            case Kind::Remove:
            case Kind::Replace:
                return done(run_command(entry, touched_), history);
            case Kind::Undo:
                if (const EditStep* step = history_.undo(touched_)) {
                    history.step_back();
                    follow_undo(*step, removed_gaps_[history_.done_count()]);
                }
                return;
            case Kind::Redo:
                if (const EditStep* step = history_.redo(touched_)) {
                    history.step_forward();
                    for_each_part(*step, [&](const EditStep& part) { follow_do(part); });
                }
                return;
            case Kind::WholeList:
            case Kind::KeepOnly:
                return;  // not replayed here
        }
    }

    // The whole list: the untouched entries of `list` in order, each element of the sub-list
    // placed before the untouched entry its gap counts to.
    WordList rebuilt(const WordList& list) const {
        WordList result;
        result.reserve(untouched_ + touched_.size(), list.byte_size());
        std::size_t next_touched = 0;  // in the sub-list
        std::size_t next_skipped = 0;  // in the touched positions of `list`
        std::size_t untouched = 0;
        const auto place_touched_up_to = [&](std::size_t gap) {
            for (; next_touched < touched_.size() && gaps_[next_touched] == gap; ++next_touched)
                result.push_back(touched_[next_touched]);
        };
        list.for_each_between(0, list.size(), [&](std::size_t i, std::string_view word) {
            if (next_skipped < positions_.size() && positions_[next_skipped] == i) {
                ++next_skipped;
                return;
            }
            place_touched_up_to(untouched++);
            result.push_back(word);
        });
        place_touched_up_to(untouched);
        return result;
    }

private:
    // A step done on the sub-list: its parts' positions carried over to the whole list, each
    // part's with the gaps as they were before it.
    void done(EditStep step, EditHistory& history) {
        if (!step.changes_list()) return;
        EditStep whole = step;
        std::vector<std::vector<std::size_t>> removed;
        std::vector<EditStep*> whole_parts;
        for_each_part(whole, [&](EditStep& part) { whole_parts.push_back(&part); });
        std::size_t k = 0;
        for_each_part(step, [&](const EditStep& part) {
            for (std::size_t& position : whole_parts[k++]->positions) position += gaps_[position];
            removed.push_back(follow_do(part));
        });
        history.record(std::move(whole));
        removed_gaps_.resize(history_.done_count());
        removed_gaps_.push_back(std::move(removed));
        history_.record(std::move(step));
    }

    // The gaps after `step` is undone, its parts the last first.
    void follow_undo(const EditStep& step, const std::vector<std::vector<std::size_t>>& removed) {
        std::vector<const EditStep*> parts;
        for_each_part(step, [&](const EditStep& part) { parts.push_back(&part); });
        for (std::size_t k = parts.size(); k-- > 0;) follow_undo_part(*parts[k], removed[k]);
    }

    // The gaps after `step` is done (or done again); gives those of the elements it removed.
    std::vector<std::size_t> follow_do(const EditStep& step) {
        std::vector<std::size_t> removed;
        if (step.kind == EditStep::Kind::Append) {
            gaps_.insert(gaps_.end(), step.new_words.size(), untouched_);
        } else if (step.kind == EditStep::Kind::Remove) {
            std::size_t write = 0;
            std::size_t next = 0;
            for (std::size_t read = 0; read < gaps_.size(); ++read) {
                if (next < step.positions.size() && step.positions[next] == read) {
                    removed.push_back(gaps_[read]);
                    ++next;
                } else {
                    gaps_[write++] = gaps_[read];
                }
            }
            gaps_.resize(write);
        }
        return removed;
    }

    void follow_undo_part(const EditStep& step, const std::vector<std::size_t>& removed) {
        if (step.kind == EditStep::Kind::Append) {
            gaps_.resize(gaps_.size() - step.new_words.size());
        } else if (step.kind == EditStep::Kind::Remove) {
            // The removed elements come back at their positions of the grown sub-list.
            std::vector<std::size_t> grown(gaps_.size() + removed.size());
            std::size_t next = 0;
            std::size_t kept = 0;
            for (std::size_t i = 0; i < grown.size(); ++i) {
                const bool back = next < step.positions.size() && step.positions[next] == i;
                grown[i] = back ? removed[next++] : gaps_[kept++];
            }
            gaps_ = std::move(grown);
        }
    }

    WordList touched_;
    std::vector<std::size_t> gaps_;       // per element of touched_
    std::vector<std::size_t> positions_;  // where touched_ came from in the list, ascending
    std::size_t untouched_ = 0;
    EditHistory history_;  // the steps on touched_
    // Per step of history_, per part of it: the gaps of the elements the part removed.
    std::vector<std::vector<std::vector<std::size_t>>> removed_gaps_;
};

}  // namespace

EditStep run_command(const JournalEntry& entry, WordList& list) {
    EditStep step;
    switch (entry.kind) {
        case Kind::Append:
            step = append_entries(list, entry.words.to_vector());
            break;
        case Kind::Remove:
            step = remove_entries(list, entry.words.to_vector());
            break;
        case Kind::Replace:
            step = replace_entries(list, entry.replacements);
            break;
        case Kind::KeepOnly:
            step = remove_entries(list, words_not_kept(list, entry.words));
            break;
        default:
            throw std::logic_error("a journal entry without a command was run as one");
    }
    for (const JournalEntry& next : entry.then) step.then.push_back(run_command(next, list));
    return step;
}

void replay_entry(const JournalEntry& entry, WordList& list, EditHistory& history) {
    switch (entry.kind) {
        case Kind::Append:
        case Kind::Remove:
        case Kind::Replace:
        case Kind::KeepOnly:
            if (EditStep step = run_command(entry, list); step.changes_list())
                history.record(std::move(step));
            return;
        case Kind::Undo:
            history.undo(list);
            return;
        case Kind::Redo:
            history.redo(list);
            return;
        case Kind::WholeList:
            list = entry.words;
            history.clear();
            if (entry.unsaved_after) history.forget_saved_point();
            return;
    }
}

void replay_entries(const std::vector<JournalEntry>& entries, WordList& list, EditHistory& history,
                    const ReplayFollower& follow) {
    const auto followed = [&](const JournalEntry& entry, std::size_t before) {
        if (follow) follow(entry, before, history.done_count());
    };
    if (touches_unnamed_words(entries) || history.can_undo() || history.can_redo()) {
        WordList replayed = list;  // the list stays as it was should a step fail
        for (const JournalEntry& entry : entries) {
            const std::size_t before = history.done_count();
            replay_entry(entry, replayed, history);
            followed(entry, before);
        }
        list = std::move(replayed);
        return;
    }
    const std::vector<std::string_view> words = named_words(entries);
    TouchedEntries touched(list, words);
    for (const JournalEntry& entry : entries) {
        const std::size_t before = history.done_count();
        touched.replay(entry, history);
        followed(entry, before);
    }
    list = touched.rebuilt(list);
}

}  // namespace tessary
