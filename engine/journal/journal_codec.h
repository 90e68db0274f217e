// The recovery journal's bytes: a head naming the list's file, then one framed entry per edit
// step, each with its length and checksum, so that a journal cut short reads back up to its
// last whole entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/file/file_version.h"
#include "engine/stored/word_list.h"

namespace tessary {

// The file whose edits a journal keeps, as it was read or last saved.
struct JournalHead {
    std::string list_path;
    FileVersion stamp;
};

// One edit step, by its words only: it means the same on any list.
struct JournalEntry {
    enum class Kind : std::uint8_t {
        Append = 1,     // `words` appended in order
        Remove = 2,     // every entry equal to one of `words` removed
        Replace = 3,    // `replacements`, all at once
        Undo = 4,       // the last step done taken back
        Redo = 5,       // the next step undone done again
        WholeList = 6,  // the list became `words` (an undo or redo of a step the journal lacks)
        KeepOnly = 7,   // every entry not equal to one of `words` removed
    };
    Kind kind = Kind::Append;
    std::int64_t time_s = 0;     // when it was done, in seconds since the epoch
    bool unsaved_after = false;  // whether the list differed from its file after it
    WordList words;
    std::vector<Replacement> replacements;
    // Append, Remove, Replace: the commands the same step did right after this one, in order
    // (their own times and flags unused).
    std::vector<JournalEntry> then;
};

// The journal as read back: everything up to the first entry that is cut short or fails its
// checksum.
struct DecodedJournal {
    JournalHead head;
    std::vector<JournalEntry> entries;
    std::string entry_bytes;  // the whole entries as they were read
    bool damaged = false;     // bytes followed the last whole entry
};

// The magic bytes and the framed head.
std::string encode_head(const JournalHead& head);
// One framed entry for the edit `step` just done (the words it appended, removed or replaced),
// with the steps it did right after it.
std::string encode_step(const EditStep& step, std::int64_t time_s, bool unsaved_after);
// A remove step kept as the distinct words that remain after it, when those are fewer than the
// words it removed (Keep Only Words Found).
std::string encode_keep_only(const WordList& kept, std::int64_t time_s, bool unsaved_after);
// One framed entry that carries no words, or the whole list.
std::string encode_marker(JournalEntry::Kind kind, std::int64_t time_s, bool unsaved_after);
std::string encode_whole_list(const WordList& list, std::int64_t time_s, bool unsaved_after);

// None when the head itself is missing or damaged.
std::optional<DecodedJournal> decode_journal(std::string_view bytes);

}  // namespace tessary
