// Reproducible synthetic word list files: Zipf-distributed words in comma-separated records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessary::bench {

// The writing of the vocabulary. Ascii is the mostly-English mix (a few words in other
// scripts); the others draw nearly every word from one script, Mixed from all of them.
enum class Script { Ascii, Cyrillic, Greek, Latin, Cjk, Mixed };

// The script named "ascii", "cyrillic", "greek", "latin", "cjk" or "mixed"; throws
// std::invalid_argument for any other name.
Script script_from_name(std::string_view name);

struct GeneratorOptions {
    std::uint64_t words = 10'000'000;      // words written, N
    std::uint64_t vocabulary = 2'400'000;  // distinct words they are drawn from, V
    double exponent = 0.9;                 // Zipf exponent: rank r is drawn with weight r^-s
    std::uint64_t seed = 1;
    unsigned max_record_words = 6;  // each record holds 1..max_record_words words
    Script script = Script::Ascii;
    // The reference of a comparison benchmark: the words of even rank are those of the list of
    // the same options without this, the words of odd rank come from a second vocabulary made
    // after the first, so the two lists share about half of this one's distinct words.
    bool reference_pair = false;
};

// Writes the whole file, record after record with CR LF line ends, handing it to `sink`
// in chunks of about a megabyte. The same options always give the same bytes.
void generate_word_list(const GeneratorOptions& options,
                        const std::function<void(std::string_view)>& sink);

// The same text as one string (for in-memory benchmarks).
std::string generate_word_list_text(const GeneratorOptions& options);

}  // namespace tessary::bench
