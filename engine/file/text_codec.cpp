// Conversion between the platform's default text encoding and UTF-8: strict UTF-8 checks,
// ICU converters for every other codeset.
#include "engine/file/text_codec.h"

#include <langinfo.h>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/support/parallel_tasks.h"
#include "engine/unicode/utf8.h"
#include "engine/unicode/utf8_validate.h"

namespace tessary {
namespace {

// Lower-cased with '-', '_' and spaces dropped, so "UTF-8", "utf8" and "UTF_8" compare equal.
std::string canonical_codeset_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // Taken as unsigned char because tolower is undefined for negative values, which a plain char
    // above 0x7F can be.
    for (unsigned char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        out.push_back(static_cast<char>(std::tolower(c)));
    }
    return out;
}

// Lets unique_ptr release a converter through ICU, also when an exception leaves the function that
// holds it.
struct ConverterCloser {
    void operator()(UConverter* converter) const noexcept { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first byte or character it cannot convert.
Converter open_stopping_converter(std::string_view codeset) {
    // ICU needs a NUL-terminated name, which a string_view does not promise.
    const std::string name(codeset);
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status) || !converter) {
        throw UnsupportedCodesetError("No converter for the text encoding '" + name + "'");
    }
    // ICU's default callbacks put a substitute character in place of bad input and carry on. With
    // the stop callbacks in both directions the conversion fails instead, which convert() reports
    // as false.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    // One check covers both calls, since an ICU function does nothing when the status it is given
    // already holds a failure.
    if (U_FAILURE(status)) {
        throw UnsupportedCodesetError("Cannot set up the converter for '" + name + "'");
    }
    return converter;
}

// Converts `input` from `source` to `target` through a UTF-16 pivot, growing the output as
// needed. Returns false (with `consumed` set to how far it got) when a converter stopped.
bool convert(UConverter* target, UConverter* source, std::string_view input, std::string& out,
             std::size_t& consumed) {
    // A first guess at the size: 1000 input bytes get 1266. The extra 16 keep the buffer from
    // being empty for empty input, so that doubling it always makes it larger.
    out.assign(input.size() + input.size() / 4 + 16, '\0');
    std::array<UChar, 4096> pivot{};
    // These two mark the UTF-16 units already decoded but not yet encoded. They live outside the
    // loop because such units must survive from one pass to the next when the output fills up.
    UChar* pivot_source = pivot.data();
    UChar* pivot_target = pivot.data();
    const char* in = input.data();
    char* out_pos = out.data();
    bool reset = true;
    for (;;) {
        // Made fresh on every pass: with the overflow error still in it, the next call would
        // return without converting.
        UErrorCode status = U_ZERO_ERROR;
        // The converters are reset on the first pass only, as later passes continue from their
        // state. The flush argument of 1 says that no input follows, so a sequence cut off at the
        // end is an error rather than kept waiting.
        ucnv_convertEx(target, source, &out_pos, out.data() + out.size(), &in,
                       input.data() + input.size(), pivot.data(), &pivot_source, &pivot_target,
                       pivot.data() + pivot.size(), static_cast<UBool>(reset), 1, &status);
        reset = false;
        const auto used = static_cast<std::size_t>(out_pos - out.data());
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // Resizing may move the buffer, so the write position is rebuilt from the count of
            // bytes used, and the next pass continues after them.
            out.resize(out.size() * 2);
            out_pos = out.data() + used;
            continue;
        }
        consumed = static_cast<std::size_t>(in - input.data());
        // Cuts off the unused tail, on failure too, where the output holds what was converted
        // before the stop.
        out.resize(used);
        return U_SUCCESS(status);
    }
}

// Asks the converter for the bytes it stopped at, so it must run before that converter is reset or
// used again. Without them it can name only the position reached.
std::string describe_invalid_input(UConverter* source, std::size_t consumed) {
    std::array<char, 32> bytes{};
    std::int8_t length = static_cast<std::int8_t>(bytes.size());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getInvalidChars(source, bytes.data(), &length, &status);
    if (U_FAILURE(status) || length <= 0) return "at byte offset " + std::to_string(consumed);
    // The consumed count is taken to include the rejected bytes, so they are subtracted: 10
    // consumed with 1 rejected gives offset 9. The test keeps the unsigned subtraction from
    // wrapping below zero.
    const std::size_t offset = consumed >= static_cast<std::size_t>(length)
                                   ? consumed - static_cast<std::size_t>(length)
                                   : 0;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[0]));
    return std::string("byte ") + hex + " at offset " + std::to_string(offset);
}

// The counterpart for writing: the target converter keeps the UTF-16 units it could not encode,
// until it is reset or used again.
std::string describe_unencodable(UConverter* target) {
    std::array<UChar, 8> units{};
    std::int8_t length = static_cast<std::int8_t>(units.size());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getInvalidUChars(target, units.data(), &length, &status);
    if (U_FAILURE(status) || length <= 0) return "a character";
    std::uint32_t code_point = units[0];
    // Characters above U+FFFF arrive as a surrogate pair and are joined here: D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200, which is U+1F600.
    if (length >= 2 && (units[0] & 0xFC00) == 0xD800 && (units[1] & 0xFC00) == 0xDC00) {
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (units[1] - 0xDC00);
    }
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
    return std::string("the character ") + name;
}

}  // namespace

std::string platform_codeset() {
    // Read while no thread changes the locale: it is set once, at start-up.
    const char* codeset = nl_langinfo(CODESET);  // NOLINT(concurrency-mt-unsafe)
    // A missing or empty name also falls back to UTF-8, so callers never get an empty codeset.
    if (codeset == nullptr || *codeset == '\0' || is_utf8_codeset(codeset)) return "UTF-8";
    return codeset;
}

bool is_utf8_codeset(std::string_view codeset) {
    // Entries must be in the form canonical_codeset_name() returns, or they never match:
    // "ANSI_X3.4-1968" becomes "ansix3.41968", its dots kept.
    static constexpr std::array<std::string_view, 6> utf8_names{"utf8",         "ascii", "usascii",
                                                                "ansix3.41968", "c",     "posix"};
    const std::string name = canonical_codeset_name(codeset);
    return std::find(utf8_names.begin(), utf8_names.end(), name) != utf8_names.end();
}

std::size_t find_invalid_utf8(std::string_view bytes) noexcept {
    return find_invalid_utf8_fast(bytes);
}

bool is_valid_utf8(std::string_view bytes) noexcept {
    return find_invalid_utf8(bytes) == std::string_view::npos;
}

std::size_t find_invalid_utf8_in_parts(std::string_view bytes,
                                       std::span<const std::size_t> splits_from) {
    // A sequence never runs past a byte that starts one: each part is valid on its own exactly
    // where the whole is, and an earlier part's first invalid byte comes first.
    std::vector<std::size_t> bounds{0};
    for (std::size_t split : splits_from) {
        // An earlier split may have moved past this one. In "a€b" a split at 2 moves on to 4, and
        // one at 3 is then raised to 4 as well. The bounds thus never decrease, and the part
        // between equal ones is empty.
        split = std::max(split, bounds.back());
        while (split < bytes.size() && is_continuation_byte(bytes[split])) ++split;
        // Since the splits increase, the ones after this would reach the end too.
        if (split >= bytes.size()) break;
        bounds.push_back(split);
    }
    // Closes the last part. Empty text gets the bounds 0 and 0, one empty part.
    bounds.push_back(bytes.size());
    const std::size_t parts = bounds.size() - 1;
    std::vector<std::size_t> invalid(parts, std::string_view::npos);
    run_tasks(parts, [&](std::size_t p) {
        invalid[p] = find_invalid_utf8(bytes.substr(bounds[p], bounds[p + 1] - bounds[p]));
    });
    // Parts are looked at in text order, whichever finished first, and the part's start turns its
    // own offset into one in the whole text.
    for (std::size_t p = 0; p < parts; ++p)
        if (invalid[p] != std::string_view::npos) return bounds[p] + invalid[p];
    return std::string_view::npos;
}

std::string decode_to_utf8(std::string bytes, std::string_view codeset) {
    if (is_utf8_codeset(codeset)) {
        // Below a megabyte a part costs more to hand out than it saves.
        constexpr std::size_t kMinPartBytes = std::size_t{1} << 20;
        const std::vector<std::size_t> splits =
            even_splits(bytes.size(), parts_for(bytes.size(), kMinPartBytes));
        const std::size_t bad = find_invalid_utf8_in_parts(bytes, splits);
        if (bad != std::string_view::npos) {
            throw EncodingError("The text is not valid UTF-8 (byte offset " + std::to_string(bad) +
                                ")");
        }
        // Returning the by-value parameter moves it, so a large file's text is not copied.
        return bytes;
    }
    Converter source = open_stopping_converter(codeset);
    Converter target = open_stopping_converter("UTF-8");
    std::string out;
    std::size_t consumed = 0;
    // The source converter still holds the bytes it rejected, and the message is built from them.
    if (!convert(target.get(), source.get(), bytes, out, consumed)) {
        throw EncodingError("The text is not valid " + std::string(codeset) + ": " +
                            describe_invalid_input(source.get(), consumed));
    }
    return out;
}

std::string encode_from_utf8(std::string text, std::string_view codeset) {
    // Checked for every codeset, also where the text is returned as it is. It also means that a
    // stop in the conversion below comes from a character the target lacks, not from malformed
    // input, which is why the message asks the target converter.
    const std::size_t bad = find_invalid_utf8(text);
    if (bad != std::string_view::npos) {
        throw EncodingError("The text to write is not valid UTF-8 (byte offset " +
                            std::to_string(bad) + ")");
    }
    if (is_utf8_codeset(codeset)) return text;
    Converter source = open_stopping_converter("UTF-8");
    Converter target = open_stopping_converter(codeset);
    std::string out;
    std::size_t consumed = 0;
    if (!convert(target.get(), source.get(), text, out, consumed)) {
        throw EncodingError("The text encoding " + std::string(codeset) + " cannot represent " +
                            describe_unencodable(target.get()));
    }
    return out;
}

}  // namespace tessary
