// generate_words: writes a reproducible synthetic word list file for benchmarks.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "bench/word_generator.h"

namespace {

// The system's text for `error`; unlike strerror, safe on any thread.
std::string error_text(int error) {
    return std::error_code(error, std::generic_category()).message();
}

constexpr const char* usage_text =
    "usage: generate_words [--words N] [--vocabulary V] [--exponent S] [--seed N]\n"
    "                      [--max-record-words K] [--script NAME] [--output FILE]\n"
    "                      [--reference-pair]\n"
    "Writes N words drawn from V distinct words, rank r with weight r^-S, in records of\n"
    "1..K comma-separated words with CR LF line ends, to FILE or standard output.\n"
    "Defaults: 10000000 words, 2400000 distinct (about 1.6 million of them drawn),\n"
    "exponent 0.9, seed 1, 6 words per record at most: about 100 MB.\n"
    "--script: ascii (the default: mostly English, a few words in other scripts), cyrillic,\n"
    "greek, latin (accented), cjk, or mixed (the five in equal parts).\n"
    "--reference-pair: the reference of a comparison benchmark against the list of the same\n"
    "options without it: the words of odd Zipf rank are replaced by words of a second\n"
    "vocabulary, so about half of its distinct words are shared.\n";

struct Arguments {
    tessary::bench::GeneratorOptions options;
    // Empty means standard output.
    std::string output;
};

// The type of Number sets the accepted range: a value too large for it is an error instead of
// wrapping round, and the unsigned types refuse a minus sign.
template <typename Number>
Number parse_number(std::string_view name, std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "10k" parses as 10 but leaves end at the k, and is refused.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument(std::string(name) + ": not a number: " + std::string(text));
    }
    return value;
}

Arguments parse_arguments(int argc, char** argv) {
    // Options not named keep the defaults of GeneratorOptions; one given twice takes its last
    // value.
    Arguments args;
    auto& o = args.options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Handled before the check for a value, so this flag may stand last and never swallows the
        // argument after it.
        if (name == "--reference-pair") {
            o.reference_pair = true;
            continue;
        }
        // This comes before the name is looked at, so an unknown option in last place is reported
        // as needing a value.
        if (i + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
        // Moving i here keeps the loop from reading the value as an option name.
        const std::string_view value = argv[++i];
        if (name == "--words") {
            o.words = parse_number<std::uint64_t>(name, value);
        } else if (name == "--vocabulary") {
            o.vocabulary = parse_number<std::uint64_t>(name, value);
        } else if (name == "--exponent") {
            o.exponent = parse_number<double>(name, value);
        } else if (name == "--seed") {
            o.seed = parse_number<std::uint64_t>(name, value);
        } else if (name == "--max-record-words") {
            o.max_record_words = parse_number<unsigned>(name, value);
        } else if (name == "--script") {
            o.script = tessary::bench::script_from_name(value);
        } else if (name == "--output") {
            args.output = value;
        } else {
            throw std::invalid_argument("unknown option " + std::string(name));
        }
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    try {
        args = parse_arguments(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_words: %s\n%s", e.what(), usage_text);
        // Exit status 2 stands for bad arguments, 1 for a failure to open, generate or write.
        return 2;
    }
    // Binary mode keeps the CR LF line ends as generated on systems that translate line ends in
    // text files.
    std::FILE* out = args.output.empty() ? stdout : std::fopen(args.output.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "generate_words: %s: %s\n", args.output.c_str(),
                     error_text(errno).c_str());
        return 1;
    }
    try {
        // Each chunk is written as it arrives, so the text need not be gathered here first. A
        // short write throws out of the generator, which ends the run at the first failure instead
        // of generating the rest for nothing.
        tessary::bench::generate_word_list(args.options, [&](std::string_view chunk) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
                throw std::runtime_error(error_text(errno).c_str());
            }
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate_words: %s\n", e.what());
        return 1;
    }
    // fclose writes out what is still buffered, so a full disk may show only here. Without this
    // check a cut-off file could end with status 0. Standard output is closed the same way.
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "generate_words: %s\n", error_text(errno).c_str());
        return 1;
    }
    return 0;
}
