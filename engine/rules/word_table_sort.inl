// get_sorted_counter: the stable sort used for every column and both directions.
#pragma once

#include <algorithm>

namespace tessary {

template <typename Less>
WordCounter get_sorted_counter(WordCounter counter, Less less, bool descending) {
    if (descending) {
        std::stable_sort(counter.begin(), counter.end(),
                         [&](const WordCount& a, const WordCount& b) { return less(b, a); });
    } else {
        std::stable_sort(counter.begin(), counter.end(), less);
    }
    return counter;
}

}  // namespace tessary
