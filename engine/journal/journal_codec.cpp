// The journal's byte format. After an 8-byte magic, every record is framed as
//     u64 payload length | u64 XXH3 of the payload, seeded with its length | payload
// (little-endian); the payloads use LEB128 numbers and length-prefixed words. An entry's payload
// is its unsaved flag, its time and its command: a kind byte, the command's words and, for an
// edit, the commands its step did right after it, each in the same form.
#include "engine/journal/journal_codec.h"

#include <xxhash.h>

#include <bit>
#include <cstring>
#include <utility>

namespace tessary {
namespace {

constexpr std::string_view kMagic = "TSRJNL01";
constexpr std::size_t kFrameBytes = 16;
static_assert(std::endian::native == std::endian::little, "the frame is written as it lies");

void put_number(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void put_word(std::string& out, std::string_view word) {
    put_number(out, word.size());
    out.append(word);
}

// Appends the bytes of all `words`, one after the other.
void put_bytes(std::string& out, const std::vector<std::string_view>& words) {
    for (std::string_view word : words) out.append(word);
}

// A stored list's words lie one after the other already: one append.
void put_bytes(std::string& out, const WordList& words) {
    if (!words.empty()) out.append(words[0].data(), words.byte_size());
}

// A list of words: their count, all their sizes, then all their bytes, so that a bulk edit's
// words go in with few appends.
template <typename Words>
void put_words(std::string& out, const Words& words) {
    put_number(out, words.size());
    std::size_t at = out.size();
    out.resize(at + 10 * words.size());  // room for every size, written in place
    std::size_t bytes = 0;
    for (std::string_view word : words) {
        std::uint64_t size = word.size();
        bytes += size;
        while (size >= 0x80) {
            out[at++] = static_cast<char>((size & 0x7F) | 0x80);
            size >>= 7;
        }
        out[at++] = static_cast<char>(size);
    }
    out.resize(at);
    out.reserve(at + bytes);
    put_bytes(out, words);
}

// A record is built in place behind room for its frame, which `framed` fills in: a bulk
// edit's words are never copied once more.
std::string new_record() {
    return std::string(kFrameBytes, '\0');
}

std::string framed(std::string record) {
    const std::uint64_t length = record.size() - kFrameBytes;
    const char* payload = record.data() + kFrameBytes;
    const std::uint64_t checksum = XXH3_64bits_withSeed(payload, length, length);
    std::memcpy(record.data(), &length, 8);
    std::memcpy(record.data() + 8, &checksum, 8);
    return record;
}

// An entry's record up to its command: whether the list was unsaved after it, and its time.
std::string entry_record(std::int64_t time_s, bool unsaved_after) {
    std::string record = new_record();
    record.push_back(unsaved_after ? 1 : 0);
    put_number(record, static_cast<std::uint64_t>(time_s));
    return record;
}

// A replace step as replacements: each distinct old word with the word it became. Each old
// word became one word only, so replaying them finds the same positions.
std::vector<std::vector<std::string_view>> old_words_by_new_word(const EditStep& step) {
    std::vector<std::uint32_t> new_of_old(step.old_words.size(), UINT32_MAX);
    for (std::size_t i = 0; i < step.positions.size(); ++i) {
        const std::uint32_t old_index = step.old_word_of.empty() ? 0 : step.old_word_of[i];
        new_of_old[old_index] = step.new_word_of.empty() ? 0 : step.new_word_of[i];
    }
    std::vector<std::vector<std::string_view>> groups(step.new_words.size());
    for (std::size_t w = 0; w < new_of_old.size(); ++w)
        if (new_of_old[w] != UINT32_MAX) groups[new_of_old[w]].push_back(step.old_words[w]);
    return groups;
}

// Reads numbers and words from a payload; every read fails past its end.
class PayloadReader {
public:
    explicit PayloadReader(std::string_view bytes) : bytes_(bytes) {}
    bool number(std::uint64_t& value) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (bytes_.empty()) return false;
            const auto byte = static_cast<unsigned char>(bytes_.front());
            bytes_.remove_prefix(1);
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    bool word(std::string_view& word) {
        std::uint64_t size = 0;
        if (!number(size) || size > bytes_.size()) return false;
        word = bytes_.substr(0, size);
        bytes_.remove_prefix(size);
        return true;
    }
    bool words(WordList& list) {
        std::uint64_t count = 0;
        if (!number(count) || count > bytes_.size()) return false;  // each size takes a byte
        std::vector<std::uint64_t> sizes(count);
        std::uint64_t total = 0;
        for (std::uint64_t& size : sizes) {
            if (!number(size) || size > bytes_.size()) return false;
            total += size;
        }
        if (total > bytes_.size()) return false;
        list.reserve(list.size() + count, list.byte_size() + total);
        for (const std::uint64_t size : sizes) {
            list.push_back(bytes_.substr(0, size));
            bytes_.remove_prefix(size);
        }
        return true;
    }
    bool byte(std::uint8_t& value) {
        if (bytes_.empty()) return false;
        value = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return true;
    }
    bool at_end() const noexcept { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

// The payload of the framed record at the start of `bytes`, or none when it is cut short or
// its checksum fails; `used` is then the record's whole size.
std::optional<std::string_view> unframe(std::string_view bytes, std::size_t& used) {
    if (bytes.size() < kFrameBytes) return std::nullopt;
    std::uint64_t length = 0;
    std::uint64_t checksum = 0;
    std::memcpy(&length, bytes.data(), 8);
    std::memcpy(&checksum, bytes.data() + 8, 8);
    if (length > bytes.size() - kFrameBytes) return std::nullopt;
    const std::string_view payload = bytes.substr(kFrameBytes, length);
    if (XXH3_64bits_withSeed(payload.data(), payload.size(), length) != checksum)
        return std::nullopt;
    used = kFrameBytes + length;
    return payload;
}

std::optional<JournalHead> decode_head(std::string_view payload) {
    PayloadReader reader(payload);
    JournalHead head;
    std::string_view path;
    std::uint64_t size = 0;
    std::uint64_t modified = 0;
    std::uint8_t has_hash = 0;
    std::uint64_t hash = 0;
    if (!reader.word(path) || !reader.number(size) || !reader.number(modified) ||
        !reader.byte(has_hash) || !reader.number(hash) || !reader.at_end())
        return std::nullopt;
    head.list_path = path;
    head.stamp.size = size;
    head.stamp.modified_ns = static_cast<std::int64_t>(modified);
    if (has_hash != 0) head.stamp.content_hash = hash;
    return head;
}

bool decode_replacements(PayloadReader& reader, std::vector<Replacement>& replacements) {
    std::uint64_t count = 0;
    if (!reader.number(count)) return false;
    for (std::uint64_t r = 0; r < count; ++r) {
        std::string_view new_word;
        WordList old_words;
        if (!reader.word(new_word) || !reader.words(old_words)) return false;
        replacements.push_back(
            Replacement{.words = old_words.to_vector(), .new_word = std::string(new_word)});
    }
    return true;
}

bool decode_command(PayloadReader& reader, JournalEntry& entry, int depth);

// The commands a command's step did right after it.
bool decode_then(PayloadReader& reader, JournalEntry& entry, int depth) {
    std::uint64_t count = 0;
    if (!reader.number(count) || count > 1'000'000) return false;
    entry.then.resize(count);
    for (JournalEntry& next : entry.then)
        if (!decode_command(reader, next, depth + 1)) return false;
    return true;
}

bool decode_command(PayloadReader& reader, JournalEntry& entry, int depth) {
    std::uint8_t kind = 0;
    if (depth > 64 || !reader.byte(kind)) return false;
    entry.kind = static_cast<JournalEntry::Kind>(kind);
    switch (entry.kind) {
        case JournalEntry::Kind::Append:
        case JournalEntry::Kind::Remove:
            return reader.words(entry.words) && decode_then(reader, entry, depth);
        case JournalEntry::Kind::Replace:
            return decode_replacements(reader, entry.replacements) &&
                   decode_then(reader, entry, depth);
        case JournalEntry::Kind::WholeList:
        case JournalEntry::Kind::KeepOnly:
            return depth == 0 && reader.words(entry.words);
        case JournalEntry::Kind::Undo:
        case JournalEntry::Kind::Redo:
            return depth == 0;
    }
    return false;
}

std::optional<JournalEntry> decode_entry(std::string_view payload) {
    PayloadReader reader(payload);
    JournalEntry entry;
    std::uint8_t unsaved = 0;
    std::uint64_t time = 0;
    if (!reader.byte(unsaved) || !reader.number(time) || !decode_command(reader, entry, 0) ||
        !reader.at_end())
        return std::nullopt;
    entry.unsaved_after = unsaved != 0;
    entry.time_s = static_cast<std::int64_t>(time);
    return entry;
}

// The command of `step` and of the steps it did right after, each by its words.
void put_command(std::string& out, const EditStep& step) {
    using Kind = JournalEntry::Kind;
    switch (step.kind) {
        case EditStep::Kind::Append:
            out.push_back(static_cast<char>(Kind::Append));
            put_words(out, step.new_words);
            break;
        case EditStep::Kind::Remove:
            out.push_back(static_cast<char>(Kind::Remove));
            put_words(out, step.old_words);
            break;
        case EditStep::Kind::Replace: {
            out.push_back(static_cast<char>(Kind::Replace));
            const std::vector<std::vector<std::string_view>> groups = old_words_by_new_word(step);
            std::size_t used = 0;
            for (const auto& group : groups) used += group.empty() ? 0 : 1;
            put_number(out, used);
            for (std::size_t n = 0; n < groups.size(); ++n) {
                if (groups[n].empty()) continue;
                put_word(out, step.new_words[n]);
                put_words(out, groups[n]);
            }
            break;
        }
    }
    put_number(out, step.then.size());
    for (const EditStep& next : step.then) put_command(out, next);
}

}  // namespace

std::string encode_head(const JournalHead& head) {
    std::string payload = new_record();
    put_word(payload, head.list_path);
    put_number(payload, head.stamp.size);
    put_number(payload, static_cast<std::uint64_t>(head.stamp.modified_ns));
    payload.push_back(head.stamp.content_hash ? 1 : 0);
    put_number(payload, head.stamp.content_hash.value_or(0));
    return std::string(kMagic) + framed(std::move(payload));
}

std::string encode_step(const EditStep& step, std::int64_t time_s, bool unsaved_after) {
    std::string record = entry_record(time_s, unsaved_after);
    put_command(record, step);
    return framed(std::move(record));
}

std::string encode_marker(JournalEntry::Kind kind, std::int64_t time_s, bool unsaved_after) {
    std::string record = entry_record(time_s, unsaved_after);
    record.push_back(static_cast<char>(kind));
    return framed(std::move(record));
}

std::string encode_keep_only(const WordList& kept, std::int64_t time_s, bool unsaved_after) {
    std::string record = entry_record(time_s, unsaved_after);
    record.push_back(static_cast<char>(JournalEntry::Kind::KeepOnly));
    put_words(record, kept);
    return framed(std::move(record));
}

std::string encode_whole_list(const WordList& list, std::int64_t time_s, bool unsaved_after) {
    std::string record = entry_record(time_s, unsaved_after);
    record.push_back(static_cast<char>(JournalEntry::Kind::WholeList));
    put_words(record, list);
    return framed(std::move(record));
}

std::optional<DecodedJournal> decode_journal(std::string_view bytes) {
    if (!bytes.starts_with(kMagic)) return std::nullopt;
    std::size_t at = kMagic.size();
    std::size_t used = 0;
    const std::optional<std::string_view> head_payload = unframe(bytes.substr(at), used);
    if (!head_payload) return std::nullopt;
    std::optional<JournalHead> head = decode_head(*head_payload);
    if (!head) return std::nullopt;
    DecodedJournal journal;
    journal.head = std::move(*head);
    at += used;
    const std::size_t entries_start = at;
    while (at < bytes.size()) {
        const std::optional<std::string_view> payload = unframe(bytes.substr(at), used);
        std::optional<JournalEntry> entry;
        if (payload) entry = decode_entry(*payload);
        if (!entry) break;
        journal.entries.push_back(std::move(*entry));
        at += used;
    }
    journal.entry_bytes = bytes.substr(entries_start, at - entries_start);
    journal.damaged = at < bytes.size();
    return journal;
}

}  // namespace tessary
