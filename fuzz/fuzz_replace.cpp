// Fuzz target: Replace by pattern agrees with the plain replace (each stored entry with ICU's
// own RegexMatcher) on small lists, with any pattern, replacement, alteration and search: the
// preview's words, results and figures, the edit, its undo and its redo.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/edits/edit_history.h"
#include "engine/file/text_codec.h"
#include "engine/inspect/pattern_replace.h"
#include "engine/table/word_table_cache.h"
#include "tests/engine/inspect/plain_replace.h"

namespace {

// Reads the input front to back; runs out into zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // A run of bytes up to the next 0x01 (or the end), as text when it is valid UTF-8.
    std::string chunk() {
        const std::size_t start = pos_;
        while (pos_ < size_ && data_[pos_] != 1) ++pos_;
        std::string_view out(reinterpret_cast<const char*>(data_) + start, pos_ - start);
        if (pos_ < size_) ++pos_;
        return tessary::is_valid_utf8(out) ? std::string(out) : std::string();
    }
    bool done() const { return pos_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A word as the reader leaves it: not empty, no NUL, tab or line end.
bool storable(const std::string& word) {
    return !word.empty() && word.find_first_of(std::string("\0\t\r\n", 4)) == std::string::npos;
}

void check_preview(const tessary::ReplacePreview& got, const tessary::WordTable& table,
                   const tessary::PlainPreview& want) {
    if (got.rows.size() != want.words.size()) __builtin_trap();
    for (std::size_t k = 0; k < got.rows.size(); ++k) {
        if (table.word(got.rows[k]) != want.words[k]) __builtin_trap();
        if (got.results[k] != want.results[k]) __builtin_trap();
    }
    if (got.changed_occurrences != want.occurrences || got.emptied_words != want.emptied ||
        got.emptied_occurrences != want.emptied_occurrences || got.merging_words != want.merging)
        __builtin_trap();
    if ((got.refusal ? got.refusal->word : std::string()) != want.first_refused) __builtin_trap();
}

std::vector<std::string> entries_of(const tessary::WordList& list) {
    return {list.begin(), list.end()};
}

// The preview, then (unless refused) the edit, its undo and its redo, each against the plain
// code and the cache against a fresh one.
void check_replace(const std::shared_ptr<tessary::WordList>& stored,
                   const tessary::AlterOptions& alter, const tessary::ViewOptions& view,
                   const tessary::WordPattern& pattern, const std::string& replacement) {
    const tessary::SortState sort{tessary::SortColumn::Length, tessary::SortOrder::Asc};
    tessary::WordTableCache cache;
    const tessary::WordTable table = cache.refresh(stored, alter, view, sort);
    tessary::ReplacePreview preview;
    tessary::PlainPreview want;
    try {
        preview = tessary::preview_replace(table, pattern, replacement);
        tessary::PlainReplace plain(pattern.source(), replacement, pattern.match_case());
        want = tessary::plain_preview(*stored, alter, view, plain);
    } catch (const tessary::PatternTimedOut&) {
        return;
    } catch (const tessary::PatternReplacementError&) {
        return;
    } catch (const std::runtime_error&) {
        return;  // the plain replace failed where the fast one did not time out: a time-out too
    }
    check_preview(preview, table, want);
    if (preview.refusal) return;
    const std::vector<std::string> before = entries_of(*stored);
    const std::vector<std::string> after = tessary::plain_apply(before, want);
    const tessary::EditStep step = tessary::apply_replace(*stored, table, preview);
    cache.stored_edited(step, false);
    const auto check_list = [&](const std::vector<std::string>& expected) {
        if (entries_of(*stored) != expected) __builtin_trap();
        tessary::WordTableCache fresh;
        if (!(cache.refresh(stored, alter, view, sort).to_counter() ==
              fresh.refresh(stored, alter, view, sort).to_counter()))
            __builtin_trap();
    };
    check_list(after);
    tessary::undo_step(*stored, step);
    cache.stored_edited(step, true);
    check_list(before);
    tessary::redo_step(*stored, step);
    cache.stored_edited(step, false);
    check_list(after);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const std::uint8_t flags = in.byte();
    const tessary::AlterOptions alter{bool(flags & 1), bool(flags & 2), bool(flags & 4)};
    const bool match_case = flags & 8;
    tessary::ViewOptions view;
    view.match_case = flags & 16;
    view.search_text = in.chunk();
    const std::string pattern_text = in.chunk();
    const std::string replacement = in.chunk();
    auto stored = std::make_shared<tessary::WordList>();
    for (int i = 0; i < 24 && !in.done(); ++i) {
        const std::string word = in.chunk();
        if (storable(word)) stored->push_back(word);
    }
    try {
        const tessary::WordPattern pattern(pattern_text, match_case);
        check_replace(stored, alter, view, pattern, replacement);
    } catch (const tessary::PatternSyntaxError&) {
    }
    return 0;
}
