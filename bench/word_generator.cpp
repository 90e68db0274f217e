// Reproducible synthetic word list files: vocabulary, Zipf sampling and record layout.
#include "bench/word_generator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessary::bench {
namespace {

// xoshiro256** seeded by splitmix64: the standard library's distributions differ between
// implementations, so every draw here is computed by hand to keep files reproducible.
class Random {
public:
    // The by-value `seed` is advanced by each splitmix64 call, so the four state words differ even
    // for seed 0. That matters because a state of four zeros would make next() return zero for
    // ever.
    explicit Random(std::uint64_t seed) {
        for (auto& s : state_) s = splitmix64(seed);
    }

    // The result and `t` are taken from state_[1] before it changes. The xors below work in place,
    // each on words already updated by the ones above, so reordering them gives another sequence
    // and other files.
    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them to [0, 1). The
    // result never reaches 1.0, which below() and ZipfSampler::draw() rely on.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Scales one draw to 0..n-1: with n = 10, a unit() of 0.37 gives 3. For n = 0 it returns 0,
    // which is no valid index, so callers that index a container must rule out an empty one first.
    std::size_t below(std::size_t n) {
        return static_cast<std::size_t>(unit() * static_cast<double>(n));
    }
    bool chance(double p) { return unit() < p; }

private:
    // `k` must lie in 1..63, since a shift by 64 would be undefined.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitmix64(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::array<std::uint64_t, 4> state_{};
};

// Letters repeated roughly by their frequency in English text.
constexpr std::string_view ascii_letters =
    "eeeeeeeeeeeetttttttttaaaaaaaaooooooooiiiiiiinnnnnnnsssssshhhhhhrrrrrrddddllllcccuuummmww"
    "ffggyyppbbvkjxqz";
constexpr std::array<std::string_view, 14> latin_accents = {"é", "è", "ê", "ü", "ö", "ä", "ß",
                                                            "ñ", "ç", "å", "ø", "É", "Ü", "Ö"};
constexpr std::array<std::string_view, 10> punctuation = {"-", "'", ".", "_", "&",
                                                          "/", "+", "!", "#", "@"};

// Appends `c` as UTF-8, one to four bytes by its size. For example 0x03B1 gives 0xC0 | 0x0E =
// 0xCE, then 0x80 | 0x31 = 0xB1. Surrogates and values above 0x10FFFF are not checked for, so
// callers must not pass them.
void append_code_point(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t ascii_length(Random& random) {
    // Mostly 3..12 letters, now and then a long one.
    return random.chance(0.05) ? 13 + random.below(12) : 3 + random.below(10);
}

// Picking a uniform index into the repeated letters gives each letter a chance in proportion to
// its repeats, without a table of weights.
std::string ascii_word(Random& random, std::size_t length) {
    std::string word;
    for (std::size_t i = 0; i < length; ++i)
        word += ascii_letters[random.below(ascii_letters.size())];
    return word;
}

std::string digits(Random& random, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += static_cast<char>('0' + random.below(10));
    return out;
}

// Changes only the bytes a to z among the first `count`. The bytes of a multi-byte UTF-8 character
// are all 0x80 or above, so words in other scripts pass through intact.
void upper_ascii(std::string& word, std::size_t count) {
    for (std::size_t i = 0; i < word.size() && i < count; ++i) {
        if (word[i] >= 'a' && word[i] <= 'z') word[i] = static_cast<char>(word[i] - 'a' + 'A');
    }
}

// Replaces about one letter in five by an accented one, whatever the letter was. A short word may
// come out with no accent at all.
std::string accented_word(Random& random) {
    const std::string base = ascii_word(random, ascii_length(random));
    std::string word;
    for (char c : base) {
        if (random.chance(0.2)) {
            word += latin_accents[random.below(latin_accents.size())];
        } else {
            word += c;
        }
    }
    return word;
}

// Greek or Cyrillic: lower case, capitalised or all capitals (Greek capitals give a final
// sigma to lower-case).
std::string alphabet_word(Random& random, char32_t small_first, char32_t capital_first,
                          std::size_t letters) {
    const std::size_t length = 3 + random.below(8);
    // All capitals in 20% of words, a capital first letter in 30% of the remaining 80%, so 24%,
    // and small letters in the other 56%.
    const std::size_t capitals = random.chance(0.2) ? length : random.chance(0.3) ? 1 : 0;
    std::string word;
    for (std::size_t i = 0; i < length; ++i) {
        const char32_t first = i < capitals ? capital_first : small_first;
        char32_t c = first + static_cast<char32_t>(random.below(letters));
        // Falling back to the first letter instead of drawing again keeps the cost at one draw per
        // letter. The Cyrillic ranges don't contain either value.
        if (c == 0x03C2 || c == 0x03A2) c = first;  // skip final sigma and the unassigned U+03A2
        append_code_point(word, c);
    }
    return word;
}

std::string cjk_word(Random& random) {
    std::string word;
    const std::size_t length = 2 + random.below(3);
    for (std::size_t i = 0; i < length; ++i) {
        append_code_point(word, 0x4E00 + static_cast<char32_t>(random.below(0x1000)));
    }
    return word;
}

std::string two_parts(Random& random, std::string_view joint) {
    return ascii_word(random, 2 + random.below(7)) + std::string(joint) +
           ascii_word(random, 2 + random.below(7));
}

// One candidate vocabulary word; `earlier` allows case variants of words already made.
std::string candidate_word(Random& random, const std::vector<std::string>& earlier) {
    // One draw picks the kind. The limits below are cumulative and must stay in rising order: a
    // kind's share is its limit less the one before, so capitalised words get 0.68 - 0.60 = 8%.
    const double kind = random.unit();
    if (kind < 0.60) return ascii_word(random, ascii_length(random));
    if (kind < 0.68) {
        std::string word = ascii_word(random, ascii_length(random));
        upper_ascii(word, 1);
        return word;
    }
    if (kind < 0.70) {
        std::string word = ascii_word(random, ascii_length(random));
        upper_ascii(word, word.size());
        return word;
    }
    if (kind < 0.75)
        return ascii_word(random, 3 + random.below(8)) + digits(random, 1 + random.below(4));
    if (kind < 0.77) return digits(random, 2 + random.below(7));
    if (kind < 0.80) return two_parts(random, punctuation[random.below(punctuation.size())]);
    if (kind < 0.81) return two_parts(random, " ");
    // The comma inside these words makes needs_quotes() true, so they exercise quoted fields; the
    // next kind does the same for doubled quotes.
    if (kind < 0.825) return two_parts(random, ", ");
    if (kind < 0.83)
        return ascii_word(random, 3 + random.below(5)) + " \"" + ascii_word(random, 3) + "\"";
    if (kind < 0.88) return accented_word(random);
    if (kind < 0.90) return alphabet_word(random, 0x03B1, 0x0391, 25);  // Greek
    if (kind < 0.92) return alphabet_word(random, 0x0430, 0x0410, 32);  // Cyrillic
    if (kind < 0.93) return cjk_word(random);
    // The first word has nothing to vary, and indexing the empty list would be out of bounds.
    if (earlier.empty()) return ascii_word(random, ascii_length(random));
    // A case variant of an earlier word: merges with it under Ignore Case.
    std::string word = earlier[random.below(earlier.size())];
    // The variant can equal its source, for instance when that is digits or already capitalised.
    // make_vocabulary() then drops it and draws another.
    upper_ascii(word, random.chance(0.7) ? 1 : word.size());
    return word;
}

// ---- Words in one script ----

// An alphabet: its small letters repeated roughly by their frequency in text, and each
// small letter of `small` beside its capital at the same place in `capital`.
struct Alphabet {
    std::u32string_view weighted;
    // Must match `capital` in length and order, because capital_of() uses an index found here to
    // read there.
    std::u32string_view small;
    std::u32string_view capital;
};

// Ukrainian.
constexpr Alphabet cyrillic = {
    U"оооооооооааааааааннннннниииииивввввеееееетттттррррррсссссіііііллллкккккдддддуууумммм"
    U"пппзззяяяьььбббгггйййчччххжжцшщюєєїїґф",
    U"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", U"АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ"};

// Greek with the accented vowels; a small sigma at the end of a word becomes the final one.
constexpr Alphabet greek = {
    U"αααααααοοοοοοοιιιιιιεεεεεετττττττνννννσσσσσρρρρρκκκκμμμμππππλλλληηηηυυυυδδδγγγωωχχ"
    U"φφθθββζξψάάέέήήίίόόύύώ",
    U"αβγδεζηθικλμνξοπρστυφχψωάέήίόύώ", U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏ"};

// The accented letters of French, German, Polish, Czech, Spanish and the Nordic languages.
constexpr Alphabet latin_accented = {U"éééèèêàâçôûùïîüüöööäääßąćęęłłńóśźżččřššžěůőñåøæ",
                                     U"éèêëàâçôûùïîüöäąćęłńóśźżčřšžěůőñåøæ",
                                     U"ÉÈÊËÀÂÇÔÛÙÏÎÜÖÄĄĆĘŁŃÓŚŹŻČŘŠŽĚŮŐÑÅØÆ"};

// The final sigma is handled first because `small` doesn't list it. Any other letter not found
// there, such as ß or one already capital, is returned unchanged.
char32_t capital_of(const Alphabet& alphabet, char32_t c) {
    if (c == U'ς') return U'Σ';
    const std::size_t at = alphabet.small.find(c);
    return at == std::u32string_view::npos ? c : alphabet.capital[at];
}

std::size_t script_length(Random& random) {
    return random.chance(0.05) ? 13 + random.below(8) : 2 + random.below(11);
}

// Small letters of the alphabet (Latin: ASCII letters with one in four accented).
std::u32string small_letters(Random& random, const Alphabet& alphabet, std::size_t length) {
    std::u32string word;
    for (std::size_t i = 0; i < length; ++i) {
        // The alphabet is recognised by its address, so callers must pass the constant itself, not
        // a copy. The chance is drawn for Latin alone, as && stops early for the others.
        if (&alphabet == &latin_accented && !random.chance(0.25)) {
            word += static_cast<char32_t>(ascii_letters[random.below(ascii_letters.size())]);
        } else {
            word += alphabet.weighted[random.below(alphabet.weighted.size())];
        }
    }
    // back() needs a word of at least one letter; the callers ask for two or more. Both halves of
    // a joined word come through here, so each gets its own final sigma.
    if (&alphabet == &greek && word.back() == U'σ') word.back() = U'ς';
    return word;
}

void capitalise(const Alphabet& alphabet, std::u32string& word, std::size_t count) {
    for (std::size_t i = 0; i < word.size() && i < count; ++i) {
        // The ASCII test keeps toupper() to arguments it is defined for, and covers the plain
        // letters that the Latin alphabet's tables leave out.
        word[i] = word[i] < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(word[i])))
                                 : capital_of(alphabet, word[i]);
    }
}

std::string utf8(std::u32string_view word) {
    std::string out;
    for (char32_t c : word) append_code_point(out, c);
    return out;
}

// A word of a cased alphabet: mostly small letters, some capitalised or in capitals, with
// digits, or two parts joined by a hyphen, an apostrophe, a space or a comma.
std::string alphabet_script_word(Random& random, const Alphabet& alphabet) {
    static constexpr std::array<std::u32string_view, 4> joints = {U"-", U"'", U" ", U", "};
    const double kind = random.unit();
    // Drawn before the kind is looked at, so the last 3% of cases discard it and return an ASCII
    // word instead.
    std::u32string word = small_letters(random, alphabet, script_length(random));
    if (kind < 0.72) return utf8(word);
    if (kind < 0.84) {
        capitalise(alphabet, word, 1);
        return utf8(word);
    }
    if (kind < 0.88) {
        capitalise(alphabet, word, word.size());
        return utf8(word);
    }
    if (kind < 0.92) return utf8(word) + digits(random, 1 + random.below(3));
    if (kind < 0.97) {
        word += joints[random.below(joints.size())];
        word += small_letters(random, alphabet, 2 + random.below(7));
        return utf8(word);
    }
    return ascii_word(random, ascii_length(random));
}

// Chinese characters (the common ones more often), kana words, and now and then a
// character beyond the Basic Multilingual Plane.
std::string cjk_script_word(Random& random) {
    std::u32string word;
    const double kind = random.unit();
    if (kind < 0.70) {
        const std::size_t length = 1 + random.below(4);
        // The inner draw sets a random upper limit for the outer one, which favours low code
        // points. The 1 + keeps that limit above zero, and the results stay within 0x4E00..0x9FA5.
        for (std::size_t i = 0; i < length; ++i)
            word += static_cast<char32_t>(0x4E00 + random.below(1 + random.below(0x51A6)));
    } else if (kind < 0.82) {
        const std::size_t length = 2 + random.below(5);
        for (std::size_t i = 0; i < length; ++i)
            word += static_cast<char32_t>(0x3041 + random.below(0x53));  // hiragana
    } else if (kind < 0.94) {
        const std::size_t length = 3 + random.below(6);
        for (std::size_t i = 0; i < length; ++i) {
            // One character in ten is the long vowel mark, the rest are katakana 0x30A1..0x30F6.
            // The mark may also come first.
            word += random.chance(0.1) ? U'ー' : static_cast<char32_t>(0x30A1 + random.below(0x56));
        }
    } else if (kind < 0.97) {
        // Only ten different words can come from here, so in a large vocabulary most of these
        // draws are repeats that make_vocabulary() rejects.
        word = U"第" + std::u32string(1, static_cast<char32_t>('0' + random.below(10))) + U"章";
    } else if (kind < 0.98) {
        word += static_cast<char32_t>(0x20000 + random.below(0xA6D0));  // extension B
        word += static_cast<char32_t>(0x4E00 + random.below(0x51A6));
    } else {
        return ascii_word(random, ascii_length(random));
    }
    return utf8(word);
}

std::string script_word(Random& random, Script script) {
    // Ascii and Mixed are resolved by candidate_in_script() before this call, so reaching the
    // throw means a caller skipped that step.
    switch (script) {
        case Script::Cyrillic:
            return alphabet_script_word(random, cyrillic);
        case Script::Greek:
            return alphabet_script_word(random, greek);
        case Script::Latin:
            return alphabet_script_word(random, latin_accented);
        case Script::Cjk:
            return cjk_script_word(random);
        case Script::Ascii:
        case Script::Mixed:
            break;
    }
    throw std::logic_error("script_word: no single script");
}

// One candidate vocabulary word in `script`.
std::string candidate_in_script(Random& random, Script script,
                                const std::vector<std::string>& earlier) {
    if (script == Script::Ascii) return candidate_word(random, earlier);
    if (script == Script::Mixed) {
        static constexpr std::array<Script, 5> scripts = {
            Script::Ascii, Script::Cyrillic, Script::Greek, Script::Latin, Script::Cjk};
        // Recurses one level at most, since `scripts` doesn't contain Mixed. `earlier` holds words
        // of every script here, so the ASCII mix may pick a Greek word to vary.
        return candidate_in_script(random, scripts[random.below(scripts.size())], earlier);
    }
    return script_word(random, script);
}

// Draws until `size` distinct words exist; a repeat costs its draws and is thrown away. A word's
// index later serves as its Zipf rank, so the earliest words become the most frequent.
std::vector<std::string> make_vocabulary(Random& random, Script script, std::uint64_t size) {
    std::vector<std::string> words;
    words.reserve(size);  // no reallocation: `seen` points into the strings
    std::unordered_set<std::string_view> seen;
    seen.reserve(size);
    while (words.size() < size) {
        std::string word = candidate_in_script(random, script, words);
        if (seen.contains(word)) continue;
        words.push_back(std::move(word));
        // The view must be of the stored string: `word` has been moved from and ends with this
        // iteration.
        seen.insert(words.back());
    }
    return words;
}

// Walker's alias method: one uniform draw and one table look-up per Zipf sample.
class ZipfSampler {
public:
    // Builds one column per rank, each split between the rank itself and one alias. Take size 2
    // and exponent 1: weights 1 and 0.5 scale to 1.33 and 0.67, so column 1 keeps itself with 0.67
    // and gives the rest to rank 0. Rank 0 is then drawn with 1/2 + 1/2 * 0.33 = 2/3, as its
    // weight asks. `size` must fit 32 bits, as ranks are stored that way.
    ZipfSampler(std::uint64_t size, double exponent) : probability_(size), alias_(size) {
        std::vector<double> scaled(size);
        double total = 0;
        for (std::uint64_t r = 0; r < size; ++r)
            total += scaled[r] = std::pow(double(r + 1), -exponent);
        std::vector<std::uint32_t> small, large;
        for (std::uint64_t r = 0; r < size; ++r) {
            // After scaling, the weights average 1, the capacity of a column. Those below 1 need
            // filling up and the others have some to give.
            scaled[r] *= static_cast<double>(size) / total;
            (scaled[r] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(r));
        }
        while (!small.empty() && !large.empty()) {
            const std::uint32_t s = small.back(), l = large.back();
            small.pop_back();
            probability_[s] = scaled[s];
            alias_[s] = l;
            // Rank l fills what column s lacks, so its own remaining weight falls by that much.
            // Once below 1 it needs filling itself and changes lists.
            scaled[l] -= 1.0 - scaled[s];
            if (scaled[l] < 1.0) {
                large.pop_back();
                small.push_back(l);
            }
        }
        // What is left over in either list equals 1 but for rounding. A probability of 1.0 means
        // draw() never reads the alias there, which was not set.
        for (std::uint32_t r : large) probability_[r] = 1.0;
        for (std::uint32_t r : small) probability_[r] = 1.0;
    }

    // Takes two numbers from `random`: one picks a column uniformly, the other decides between
    // that column's rank and its alias.
    std::uint32_t draw(Random& random) const {
        const std::size_t column = random.below(probability_.size());
        return random.unit() < probability_[column] ? static_cast<std::uint32_t>(column)
                                                    : alias_[column];
    }

private:
    std::vector<double> probability_;
    std::vector<std::uint32_t> alias_;
};

bool needs_quotes(std::string_view word) {
    return word.find_first_of(",\"\r\n") != std::string_view::npos;
}

// With `quote` set, inner quotes are doubled: ab "cde" becomes "ab ""cde""". Without it the word
// is copied as is, so the caller must set it whenever needs_quotes() holds.
void append_field(std::string& out, std::string_view word, bool quote) {
    if (!quote) {
        out += word;
        return;
    }
    out += '"';
    for (char c : word) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

Script script_from_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Script>, 6> names = {{
        {"ascii", Script::Ascii},
        {"cyrillic", Script::Cyrillic},
        {"greek", Script::Greek},
        {"latin", Script::Latin},
        {"cjk", Script::Cjk},
        {"mixed", Script::Mixed},
    }};
    for (const auto& [known, script] : names) {
        // The match is exact, including case.
        if (name == known) return script;
    }
    throw std::invalid_argument("unknown script " + std::string(name) +
                                " (ascii, cyrillic, greek, latin, cjk or mixed)");
}

void generate_word_list(const GeneratorOptions& options,
                        const std::function<void(std::string_view)>& sink) {
    // Ranks are 32-bit in ZipfSampler, hence the upper limit. The check comes before any output,
    // so `sink` is not called for bad options.
    if (options.vocabulary == 0 || options.vocabulary > UINT32_MAX ||
        options.max_record_words == 0) {
        throw std::invalid_argument(
            "vocabulary must be 1..2^32-1 and records hold at least 1 word");
    }
    // One generator serves the vocabulary and then the records, so any added or removed draw
    // changes everything after it.
    Random random(options.seed);
    // The first `vocabulary` words of a larger vocabulary are those of the plain one.
    const std::vector<std::string> vocabulary = make_vocabulary(
        random, options.script, options.vocabulary * (options.reference_pair ? 2 : 1));
    // Covers only the plain number of ranks, even when the vocabulary was doubled for a reference
    // pair.
    const ZipfSampler sampler(options.vocabulary, options.exponent);
    const auto word_of_rank = [&](std::uint32_t rank) -> const std::string& {
        const bool other = options.reference_pair && rank % 2 == 1;
        // With a vocabulary of 100, rank 4 reads word 4 in both lists, while rank 5 reads word 105
        // in the reference. A rank thus keeps its frequency in both.
        return vocabulary[other ? options.vocabulary + rank : rank];
    };

    constexpr std::size_t chunk_bytes = 1 << 20;
    std::string chunk;
    chunk.reserve(chunk_bytes + 4096);
    std::uint64_t written = 0;
    while (written < options.words) {
        // Record sizes 1, 2, 3, ... with falling probability.
        std::uint64_t in_record = 1;
        while (in_record < options.max_record_words && random.chance(0.6)) ++in_record;
        // Cuts the last record so that exactly options.words are written: with 10 wanted and 8
        // written, a drawn size of 4 becomes 2.
        in_record = std::min(in_record, options.words - written);
        for (std::uint64_t i = 0; i < in_record; ++i) {
            if (i > 0) chunk += ',';
            const std::string& word = word_of_rank(sampler.draw(random));
            // Words that need no quotes still get them one time in a hundred. The chance is drawn
            // only for those words, so swapping the two operands would shift every later draw.
            append_field(chunk, word, needs_quotes(word) || random.chance(0.01));
        }
        chunk += "\r\n";
        written += in_record;
        // Tested between records only, so each chunk ends with a complete record and may run
        // somewhat past the limit.
        if (chunk.size() >= chunk_bytes) {
            // The view points into `chunk`, which is cleared and refilled afterwards, so `sink`
            // must use or copy the bytes before it returns.
            sink(chunk);
            chunk.clear();
        }
    }
    // Hands over the remainder. With options.words at 0 nothing was written and `sink` is never
    // called.
    if (!chunk.empty()) sink(chunk);
}

std::string generate_word_list_text(const GeneratorOptions& options) {
    std::string text;
    generate_word_list(options, [&](std::string_view chunk) { text += chunk; });
    return text;
}

}  // namespace tessary::bench
