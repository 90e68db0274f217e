// The process's control groups, found through /proc/self/cgroup and /proc/self/mountinfo.
#include "engine/support/control_groups.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace tessary {
namespace {

// Each separator ends a part, so empty parts are kept: "a,,b" gives three, and an empty text gives
// one empty part. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(separator, at);
        parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

// One hierarchy that carries the controller: where it is mounted and the process's group in it.
struct GroupHierarchy {
    bool v2 = false;
    std::string mount_root;   // the hierarchy's path that the mount shows
    std::string mount_point;  // where it is mounted
    std::string group;        // the process's group, as /proc/self/cgroup names it
};

// Two passes: the first takes the process's group paths from the cgroup text, the second pairs
// them with the mounts that show them. A mount whose version has no group path is left out, so the
// result may be empty, or hold both v1 and v2 entries where both are mounted.
std::vector<GroupHierarchy> hierarchies(std::string_view cgroup, std::string_view mounts,
                                        std::string_view controller) {
    std::optional<std::string> v1_group;
    std::optional<std::string> v2_group;
    for (std::string_view line : split(cgroup, '\n')) {
        const std::vector<std::string_view> fields = split(line, ':');
        if (fields.size() < 3) continue;
        // The path itself may hold colons: it is everything after the second one.
        const std::string path(line.substr(fields[0].size() + fields[1].size() + 2));
        // The v2 line has hierarchy number 0 and no controllers, as in "0::/a/b"; a v1 line lists
        // its controllers, as in "4:cpu,cpuacct:/a".
        if (fields[0] == "0" && fields[1].empty()) v2_group = path;
        for (std::string_view name : split(fields[1], ','))
            if (name == controller) v1_group = path;
    }
    std::vector<GroupHierarchy> found;
    for (std::string_view line : split(mounts, '\n')) {
        // A varying number of optional fields precedes the dash, so the fields after it can only
        // be counted from there: type, source, then the superblock options.
        const std::size_t dash = line.find(" - ");
        if (dash == std::string_view::npos) continue;
        const std::vector<std::string_view> before = split(line.substr(0, dash), ' ');
        const std::vector<std::string_view> after = split(line.substr(dash + 3), ' ');
        if (before.size() < 5 || after.size() < 3) continue;
        GroupHierarchy hierarchy;
        hierarchy.mount_root = std::string(before[3]);
        hierarchy.mount_point = std::string(before[4]);
        // The v2 hierarchy is shared by its controllers, so the mount is taken without looking for
        // `controller`.
        if (after[0] == "cgroup2" && v2_group) {
            hierarchy.v2 = true;
            hierarchy.group = *v2_group;
        } else if (after[0] == "cgroup" && v1_group) {
            const std::vector<std::string_view> options = split(after[2], ',');
            if (std::find(options.begin(), options.end(), controller) == options.end()) continue;
            hierarchy.group = *v1_group;
        } else {
            continue;
        }
        found.push_back(std::move(hierarchy));
    }
    return found;
}

}  // namespace

std::optional<std::string> read_text_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Trailing spaces and newlines are dropped, then the rest must be digits to the end: "42\n" gives
// 42, while "max", an empty text or a value beyond 64 bits gives nullopt.
std::optional<std::uint64_t> parse_whole_number(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// For each hierarchy, lists the process's own group first, then its ancestors up to the mount
// point. Empty when either proc file cannot be opened.
std::vector<GroupFolder> bounding_groups(const std::string& root, std::string_view v1_controller) {
    const auto cgroup = read_text_file(root + "/proc/self/cgroup");
    const auto mounts = read_text_file(root + "/proc/self/mountinfo");
    if (!cgroup || !mounts) return {};
    std::vector<GroupFolder> folders;
    for (const GroupHierarchy& hierarchy : hierarchies(*cgroup, *mounts, v1_controller)) {
        // Inside a cgroup namespace the group is named from the mount's own root.
        std::string relative = hierarchy.group;
        // A root of "/" is left alone, since erasing it would take the slash that joins the group
        // to the mount point.
        if (hierarchy.mount_root != "/" && relative.starts_with(hierarchy.mount_root))
            relative.erase(0, hierarchy.mount_root.size());
        std::string dir = root + hierarchy.mount_point;
        dir += relative;
        const std::string top = root + hierarchy.mount_point;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // With the mount at /m and the group /a/b, this adds /m/a/b, /m/a and /m. The lengths can
        // stand for the position because `dir` was built by extending `top`.
        for (;;) {
            folders.push_back({dir, hierarchy.v2});
            if (dir.size() <= top.size()) break;
            dir.erase(dir.rfind('/'));
            if (dir.size() < top.size()) break;
        }
    }
    return folders;
}

}  // namespace tessary
