// The driver's name of a failed read's kind, as its '#error' lines print it.
#pragma once

#include "engine/file/word_list_file.h"

namespace tessary::bench {

inline const char* read_failure_name(ReadFailure failure) {
    switch (failure) {
        case ReadFailure::NotFound:
            return "not_found";
        case ReadFailure::Undecodable:
            return "undecodable";
        case ReadFailure::Other:
            return "other";
    }
    return "other";
}

}  // namespace tessary::bench
