// Test helper: a random sequence of edit commands, undos and redos, applied as the window
// applies them (the edit commands, the history and, when given, the recovery journal).
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/journal/recovery_journal.h"
#include "engine/stored/word_list.h"

namespace tessary {

struct ScriptedEdit {
    // RemoveThenReplace: one step of two, as the Replace tool's is: `words` removed, then
    // `new_words[0]` written in place of `new_words[1]`.
    enum class Kind { Append, Remove, Replace, Merge, Undo, Redo, RemoveThenReplace };
    Kind kind = Kind::Append;
    std::vector<std::string> words;      // appended, removed or replaced
    std::vector<std::string> new_words;  // Replace: one; Merge: one per word
};

inline std::string script_word(std::mt19937& random) {
    // Few words, some of them other words' prefixes or of other case, so edits meet.
    static const char* const kWords[] = {"a", "ab", "Ab", "abc", "b", "ba", "é", "ü", "long-word"};
    return kWords[random() % (sizeof kWords / sizeof kWords[0])];
}

inline std::vector<ScriptedEdit> make_edit_script(std::uint32_t seed, std::size_t count) {
    std::mt19937 random(seed);
    std::vector<ScriptedEdit> script;
    for (std::size_t i = 0; i < count; ++i) {
        ScriptedEdit edit;
        edit.kind = static_cast<ScriptedEdit::Kind>(random() % 7);
        const std::size_t words = 1 + random() % 3;
        for (std::size_t w = 0; w < words; ++w) edit.words.push_back(script_word(random));
        if (edit.kind == ScriptedEdit::Kind::Replace) edit.new_words = {script_word(random)};
        if (edit.kind == ScriptedEdit::Kind::RemoveThenReplace)
            edit.new_words = {script_word(random), script_word(random)};
        if (edit.kind == ScriptedEdit::Kind::Merge)
            for (std::size_t w = 0; w < words; ++w) edit.new_words.push_back(script_word(random));
        script.push_back(std::move(edit));
    }
    return script;
}

inline WordList script_start_list(std::uint32_t seed) {
    std::mt19937 random(seed ^ 0x5eedu);
    WordList list;
    for (int i = 0; i < 200; ++i) list.push_back(script_word(random));
    return list;
}

// One scripted edit as the window runs it; gives whether the window's unsaved flag is set.
inline bool apply_scripted(const ScriptedEdit& edit, WordList& list, EditHistory& history,
                           RecoveryJournal* journal, bool unsaved) {
    using Kind = ScriptedEdit::Kind;
    if (edit.kind == Kind::Undo || edit.kind == Kind::Redo) {
        const bool undo = edit.kind == Kind::Undo;
        if (!(undo ? history.undo(list) : history.redo(list))) return unsaved;  // nothing to do
        if (journal)
            undo ? journal->record_undo(history, list) : journal->record_redo(history, list);
        return history.unsaved();
    }
    EditStep step;
    if (edit.kind == Kind::Append) step = append_entries(list, edit.words);
    if (edit.kind == Kind::Remove) step = remove_entries(list, edit.words);
    if (edit.kind == Kind::Replace) step = replace_entries(list, edit.words, edit.new_words[0]);
    if (edit.kind == Kind::RemoveThenReplace) {
        step = remove_entries(list, edit.words);
        step.then.push_back(replace_entries(list, {edit.new_words[1]}, edit.new_words[0]));
    }
    if (edit.kind == Kind::Merge) {
        std::vector<Replacement> replacements;
        for (std::size_t w = 0; w < edit.words.size(); ++w)
            replacements.push_back({.words = {edit.words[w]}, .new_word = edit.new_words[w]});
        step = replace_entries(list, replacements);
    }
    if (journal) journal->record_edit(step, history);
    if (step.changes_list()) history.record(step);
    return true;
}

// The list, the unsaved flag and the history after each prefix of a script.
struct ScriptState {
    WordList list;
    bool unsaved = false;
    EditHistory history;
    std::size_t entries = 0;  // journal entries written: an undo or redo of nothing writes none
};

inline std::vector<ScriptState> states_after_prefixes(const WordList& start,
                                                      const std::vector<ScriptedEdit>& script) {
    std::vector<ScriptState> states(1);
    states[0].list = start;
    for (const ScriptedEdit& edit : script) {
        ScriptState next = states.back();
        const bool history_step =
            edit.kind == ScriptedEdit::Kind::Undo || edit.kind == ScriptedEdit::Kind::Redo;
        if (!history_step || (edit.kind == ScriptedEdit::Kind::Undo ? next.history.can_undo()
                                                                    : next.history.can_redo()))
            ++next.entries;
        next.unsaved = apply_scripted(edit, next.list, next.history, nullptr, next.unsaved);
        states.push_back(std::move(next));
    }
    return states;
}

}  // namespace tessary
