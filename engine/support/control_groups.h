// The process's control groups: which folders under /sys hold the limits that bound it, from
// its own group up to the root of each hierarchy, read from /proc/self/cgroup and mountinfo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// One folder of limits that bounds the process: its own group's or a parent's.
struct GroupFolder {
    std::string path;  // under the root given
    bool v2 = false;   // cgroup v2 (unified) file names, else v1
};

// The folders of the groups that bound the process for `v1_controller` ("memory", "cpu"): in
// cgroup v2 every group of the unified hierarchy, in v1 those of the hierarchy that carries
// the controller; each from the process's own group up to the mount's root, as a limit set on
// a parent bounds its children too. `root` is "" on a running system; tests give a folder
// laid out as /proc and /sys are.
std::vector<GroupFolder> bounding_groups(const std::string& root, std::string_view v1_controller);

// The whole text of a file, or nothing when it cannot be read.
std::optional<std::string> read_text_file(const std::string& path);

// A decimal number alone in a text but for trailing blanks and line ends.
std::optional<std::uint64_t> parse_whole_number(std::string_view text);

}  // namespace tessary
