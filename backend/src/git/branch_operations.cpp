#include "git/branch_operations.h"

#include "base/text.h"
#include "git/git_runner.h"
#include "git/repository.h"

#include <algorithm>
#include <fmt/format.h>

namespace kestrow {

namespace {

    // Where the repository was when a merge or rebase started, to go back there afterwards.
    struct StartingPoint {
        // The branch, or with a detached HEAD the abbreviated commit: what the target is compared with.
        std::string text;
        // With a detached HEAD the full commit: git switches back to a commit only by its full id.
        std::optional<std::string> detached_commit;
    };

    std::optional<StartingPoint> starting_point(std::filesystem::path const& root)
    {
        if (auto branch = git_stdout_if_success(root, {"branch", "--show-current"}))
            return StartingPoint {.text = std::move(*branch)};
        auto short_id = abbreviated_head(root);
        if (!short_id)
            return std::nullopt;
        return StartingPoint {
            .text = std::move(*short_id),
            .detached_commit = git_stdout_if_success(root, {"rev-parse", "HEAD"}),
        };
    }

    std::expected<CommandResult, std::string> switch_to(
        std::filesystem::path const& root, std::string const& branch)
    {
        return run_git_operation(root, {"switch", "--end-of-options", branch});
    }

    // Switches back after a successful merge or rebase. When that fails the operation still succeeded, but
    // its answer says where the repository was left.
    void go_back(std::filesystem::path const& root, StartingPoint const& start, std::string const& target,
        CommandResult& result)
    {
        auto back = start.detached_commit
            ? run_git_operation(root, {"switch", "--detach", "--end-of-options", *start.detached_commit})
            : switch_to(root, start.text);
        if (back && back->success)
            return;
        auto reason = back ? back->err : back.error();
        auto line = fmt::format("Stayed on {}: switching back to {} failed{}{}", target, start.text,
            reason.empty() ? "" : ": ", reason);
        result.err = result.err.empty() ? line : result.err + "\n" + line;
    }

    struct Integration {
        std::string_view brought_in_label;
        std::string_view target_label;
        std::string_view verb;
    };

    constexpr Integration merge {"from branch", "to branch", "merge"};
    constexpr Integration rebase {"upstream branch", "target branch", "rebase"};

    // Brings `brought_in` into `target` with `kind`'s git command, run while `target` is checked out.
    std::expected<CommandResult, std::string> integrate(Integration const& kind, std::string const& root_path,
        std::string_view brought_in, std::string_view target)
    {
        auto repository = open_project_repository(root_path);
        if (!repository)
            return std::unexpected(std::move(repository.error()));
        auto const& root = repository->root;
        auto from = std::string(trim_whitespace(brought_in));
        auto into = std::string(trim_whitespace(target));
        if (auto valid = validate_git_arg(from, kind.brought_in_label); !valid)
            return std::unexpected(std::move(valid.error()));
        if (auto valid = validate_git_arg(into, kind.target_label); !valid)
            return std::unexpected(std::move(valid.error()));
        auto start = starting_point(root);
        if (!start)
            return std::unexpected("Could not determine current branch");

        bool switching = start->text != into;
        if (switching) {
            auto switched = switch_to(root, into);
            if (!switched || !switched->success)
                return switched;
        }
        auto result = run_git_operation(root, {std::string(kind.verb), "--end-of-options", from});
        // After a failure (conflicts) the repository stays on the target, where git left it.
        if (result && result->success && switching)
            go_back(root, *start, into, *result);
        return result;
    }

    bool is_commit_id(std::string_view text)
    {
        return text.size() >= 7
            && std::ranges::all_of(text, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    }

} // namespace

std::expected<CommandResult, std::string> git_lens_checkout_branch(
    std::string root_path, std::string branch_name, bool is_remote)
{
    // Checked before the project folder, so a blank name is refused whatever the folder.
    auto name = std::string(trim_whitespace(branch_name));
    if (name.empty() || name.find('\0') != std::string::npos || name.starts_with('-'))
        return std::unexpected("Invalid branch name");
    GitArgs args {"switch"};
    // git names the new local branch after the remote one without its remote.
    if (is_remote)
        args.emplace_back("--track");
    args.insert(args.end(), {"--end-of-options", name});
    return run_git_command(root_path, args);
}

std::expected<CommandResult, std::string> git_lens_cherry_pick(
    std::string root_path, std::string commit_hash, std::string target_branch)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    auto const& root = repository->root;
    auto hash = std::string(trim_whitespace(commit_hash));
    auto target = std::string(trim_whitespace(target_branch));
    if (auto valid = validate_git_arg(hash, "commit hash"); !valid)
        return std::unexpected(std::move(valid.error()));
    if (auto valid = validate_git_arg(target, "target branch"); !valid)
        return std::unexpected(std::move(valid.error()));
    if (!is_commit_id(hash))
        return std::unexpected("Invalid commit hash");

    auto local = git_output(root, {"rev-parse", "--verify", "refs/heads/" + target}, GitRole::Query);
    if (!local)
        return std::unexpected(std::move(local.error()));
    if (!local->succeeded())
        return CommandResult {.err = fmt::format("Target branch '{}' was not found locally.", target)};
    auto switched = switch_to(root, target);
    if (!switched || !switched->success)
        return switched;
    auto picked = run_git_operation(root, {"cherry-pick", "--end-of-options", hash});
    if (picked && picked->success && picked->out.empty() && picked->err.empty())
        picked->out = fmt::format("Cherry-picked {} into {}.", hash.substr(0, 7), target);
    return picked;
}

std::expected<CommandResult, std::string> git_lens_merge_branch(
    std::string root_path, std::string from_branch, std::string to_branch)
{
    return integrate(merge, root_path, from_branch, to_branch);
}

std::expected<CommandResult, std::string> git_lens_rebase_branch(
    std::string root_path, std::string upstream_branch, std::string branch_to_rebase)
{
    return integrate(rebase, root_path, upstream_branch, branch_to_rebase);
}

} // namespace kestrow
