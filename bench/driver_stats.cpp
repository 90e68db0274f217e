// The driver's --stats output, line by line from the engine's figures.
#include "bench/driver_stats.h"

#include <cinttypes>

namespace tessary {

void print_statistics(const ListStatistics& statistics, std::FILE* out) {
    for (const StatisticFigure& figure : statistic_figures(statistics))
        std::fprintf(out, "#stat %s %s\n", figure.name.c_str(), figure.value.c_str());
    for (const LengthBin& bin : statistics.lengths) {
        std::fprintf(out, "#length %" PRIu64 " %" PRIu64 " %" PRIu64 "\n", bin.length, bin.distinct,
                     bin.occurrences);
    }
}

}  // namespace tessary
