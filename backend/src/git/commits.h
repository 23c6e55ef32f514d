#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow {

// One commit of the history list and the commit graph.
struct CommitInfo {
    std::string hash;
    std::string short_hash;
    // Full hashes in git's order; empty for a root commit.
    std::vector<std::string> parents;
    std::string author_name;
    std::string author_email;
    // The committer date as git words it relative to now ("3 days ago").
    std::string relative_time;
    std::string subject;
    // Branch and tag names pointing here, as git decorates them ("HEAD -> main", "tag: v1").
    std::vector<std::string> refs;
};

void to_json(nlohmann::ordered_json& json, CommitInfo const& commit);
// The same JSON as text, appended to `out`.
void write_json(std::string& out, CommitInfo const& commit);

// The %D decorations of a commit: each comma-separated piece trimmed and shortened, without empty pieces
// and the bare "HEAD" of a detached HEAD.
std::vector<std::string> parse_decorations(std::string_view text);

// The commits of the log output (seven fields to a record, see split_records), in order. A record is kept
// only when it has all seven fields and begins with a full commit hash.
std::vector<CommitInfo> collect_commits(std::string_view output);

// The command: the newest commits in topological order, of HEAD or of every ref; `limit` defaults to 120
// and lies between 1 and 500.
std::expected<std::vector<CommitInfo>, std::string> git_lens_commits(
    std::string root_path, bool all_branches, std::optional<std::uint32_t> limit);

} // namespace kestrow
