// Whether two paths name one file: the guard of the tools' saves against writing over the open
// list or a list they read.
#pragma once

#include <string>

namespace tessary {

// The same file, also when one of the paths does not exist yet (the paths are in the file
// system's encoding).
bool same_file(const std::string& a, const std::string& b);

}  // namespace tessary
