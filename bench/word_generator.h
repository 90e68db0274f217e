// Reproducible synthetic word list files: Zipf-distributed words in comma-separated records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tessary::bench {

struct GeneratorOptions {
    std::uint64_t words = 10'000'000;      // words written, N
    std::uint64_t vocabulary = 2'400'000;  // distinct words they are drawn from, V
    double exponent = 0.9;                 // Zipf exponent: rank r is drawn with weight r^-s
    std::uint64_t seed = 1;
    unsigned max_record_words = 6;  // each record holds 1..max_record_words words
};

// Writes the whole file, record after record with CR LF line ends, handing it to `sink`
// in chunks of about a megabyte. The same options always give the same bytes.
void generate_word_list(const GeneratorOptions& options,
                        const std::function<void(std::string_view)>& sink);

// The same text as one string (for in-memory benchmarks).
std::string generate_word_list_text(const GeneratorOptions& options);

}  // namespace tessary::bench
