// Test helper for file tests: a private directory under /tmp, and writing a fixture's bytes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tessary {

// A private directory under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, and
        // afterwards it holds the real name.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessary_io_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // A copy would name the same directory, and the first destructor to run would delete it under
    // the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        // Unlinking an entry needs rights on its parent directory, so a test that took them away
        // would defeat remove_all. The loop body runs before the iterator descends, which lets the
        // added rights open the directory just visited.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
            if (entry.is_directory(ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A failed open leaves the stream failed too, so this check also reports a missing parent
    // directory.
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

}  // namespace tessary
