// The driver's --stats output: the figures and the length histogram of the shown table.
#pragma once

#include <cstdio>

#include "engine/inspect/list_statistics.h"

namespace tessary {

// One line '#stat NAME VALUE' per figure, then '#length L DISTINCT OCCURRENCES' per length
// that occurs, by increasing length.
void print_statistics(const ListStatistics& statistics, std::FILE* out);

}  // namespace tessary
