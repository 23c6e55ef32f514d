#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {

// A local or remote-tracking branch as the branch selector shows it.
struct BranchInfo {
    // The ref name without "refs/heads/" or "refs/remotes/": main, origin/main.
    std::string name;
    std::string full_name;
    bool is_current = false;
    bool is_remote = false;
    std::optional<std::string> upstream;
    // The abbreviated commit the branch points at.
    std::string head;
};

void to_json(nlohmann::ordered_json& json, BranchInfo const& branch);
// The same JSON as text, appended to `out`.
void write_json(std::string& out, BranchInfo const& branch);

// The branches of the listing (name, commit, upstream, full ref name and "*" for the one HEAD names to a
// record, see split_records), in its order, without a remote's default-branch pointer such as origin/HEAD.
// Only a local branch can be `current`.
std::vector<BranchInfo> collect_branches(std::string_view listing);

// The current branch first, then local before remote branches, then by name in byte order; ties keep their
// order.
void sort_branches(std::vector<BranchInfo>& branches);

// The command: the repository's local and remote-tracking branches in the order above.
std::expected<std::vector<BranchInfo>, std::string> git_lens_branches(std::string root_path);

} // namespace kestrow
