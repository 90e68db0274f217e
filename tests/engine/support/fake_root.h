// Test helper: a folder standing for "/", laid out as /proc and /sys are, for the readers of
// the memory budget and the cores given.
#pragma once

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace tessary {

class FakeRoot {
public:
    void put(const std::string& path, const std::string& text) {
        const std::filesystem::path file = dir_.path() / path;
        std::filesystem::create_directories(file.parent_path());
        write_bytes(file.string(), text);
    }
    std::string path() const { return dir_.path().string(); }

private:
    TempDir dir_;
};

// mountinfo lines of a unified (v2) hierarchy, and of v1 hierarchies for cpu and memory.
inline const std::string kV2Mounts =
    "36 27 0:32 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
inline const std::string kV1Mounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n";

}  // namespace tessary
