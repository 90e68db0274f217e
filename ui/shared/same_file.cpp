// Whether two paths name one file, through the file system's equivalence or their canonical
// forms.
#include "ui/shared/same_file.h"

#include <filesystem>
#include <system_error>

namespace tessary {

bool same_file(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    const std::filesystem::path canonical_a = std::filesystem::weakly_canonical(a, error);
    if (error) return false;
    const std::filesystem::path canonical_b = std::filesystem::weakly_canonical(b, error);
    return !error && canonical_a == canonical_b;
}

}  // namespace tessary
