#include "git/branches.h"

#include "base/json_text.h"
#include "base/json_values.h"
#include "git/git_runner.h"
#include "git/record_fields.h"
#include "git/repository.h"

#include <algorithm>

namespace kestrow {

namespace {

    // Names are the full ref names less their first two components: %(refname:short) would print heads/main
    // once a tag or a remote-tracking ref of the same short name exists. %(HEAD) is "*" for the branch HEAD
    // names. Every field is ended by a NUL (split_records): the upstream comes from the repository's
    // configuration and may hold any other character.
    constexpr std::string_view listing_format = "--format=%(refname:lstrip=2)%00%(objectname:short)%00"
                                                "%(upstream:lstrip=2)%00%(refname)%00%(HEAD)%00";

    std::optional<BranchInfo> parse_branch_record(std::array<std::string_view, 5> const& fields)
    {
        auto [name, head, upstream, full_name, checked_out] = fields;
        if (name.ends_with("/HEAD"))
            return std::nullopt;
        BranchInfo branch {
            .name = std::string(name),
            .full_name = std::string(full_name),
            .is_remote = full_name.starts_with("refs/remotes/"),
            .upstream = upstream.empty() ? std::nullopt : std::optional<std::string>(upstream),
            .head = std::string(head),
        };
        branch.is_current = !branch.is_remote && checked_out == "*";
        return branch;
    }

} // namespace

void to_json(nlohmann::ordered_json& json, BranchInfo const& branch)
{
    json = nlohmann::ordered_json::object();
    json["name"] = branch.name;
    json["fullName"] = branch.full_name;
    json["isCurrent"] = branch.is_current;
    json["isRemote"] = branch.is_remote;
    json["upstream"] = text_or_null(branch.upstream);
    json["head"] = branch.head;
}

void write_json(std::string& out, BranchInfo const& branch)
{
    out += R"({"name":)";
    append_json_string(out, branch.name);
    out += R"(,"fullName":)";
    append_json_string(out, branch.full_name);
    out += R"(,"isCurrent":)";
    append_json_bool(out, branch.is_current);
    out += R"(,"isRemote":)";
    append_json_bool(out, branch.is_remote);
    out += R"(,"upstream":)";
    append_json_string_or_null(out, branch.upstream);
    out += R"(,"head":)";
    append_json_string(out, branch.head);
    out += '}';
}

std::vector<BranchInfo> collect_branches(std::string_view listing)
{
    std::vector<BranchInfo> branches;
    for (auto const& fields : split_records<5>(listing)) {
        if (auto branch = parse_branch_record(fields))
            branches.push_back(std::move(*branch));
    }
    return branches;
}

void sort_branches(std::vector<BranchInfo>& branches)
{
    // std::string compares its characters as unsigned bytes.
    std::ranges::stable_sort(branches, [](BranchInfo const& a, BranchInfo const& b) {
        if (a.is_current != b.is_current)
            return a.is_current;
        if (a.is_remote != b.is_remote)
            return !a.is_remote;
        return a.name < b.name;
    });
}

std::expected<std::vector<BranchInfo>, std::string> git_lens_branches(std::string root_path)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    auto listing = git_stdout_or_error(repository->root,
        {"for-each-ref", std::string(listing_format), "refs/heads", "refs/remotes"},
        "Failed to list branches");
    if (!listing)
        return std::unexpected(std::move(listing.error()));

    auto branches = collect_branches(*listing);
    sort_branches(branches);
    return branches;
}

} // namespace kestrow
