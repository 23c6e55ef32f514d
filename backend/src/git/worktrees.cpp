/*
 * Lists a repository's worktrees and makes sure a branch has one. Both commands open the
 * repository and go through list_worktrees, which runs git and hands the raw output to
 * parse_worktrees; that collects lines in a PendingWorktree and turns each finished record into a
 * WorktreeInfo. The ensure command lists once to look for an existing worktree, runs `git worktree
 * add` only when none matches, then lists again so that its answer is git's own record of the new
 * folder. Failures travel up as error strings.
 */
#include "git/worktrees.h"

#include "base/error_text.h"
#include "base/json_values.h"
#include "base/text.h"
#include "git/git_runner.h"
#include "git/repository.h"
#include "project_files/paths.h"

#include <algorithm>

namespace kestrow {

namespace {

    // The record being read: what the lines since its "worktree " line have said.
    struct PendingWorktree {
        std::optional<std::string> path;
        std::optional<std::string> head;
        std::optional<std::string> branch;
        bool bare = false;
        bool detached = false;
    };

    bool is_folder(std::string const& path, std::filesystem::path const& reference)
    {
        // A listed folder that yields no canonical path, such as one deleted by hand, is simply
        // not current.
        auto canonical = canonical_path(path);
        return canonical && *canonical == reference;
    }

    void push_worktree_record(
        std::filesystem::path const& reference, std::vector<WorktreeInfo>& list, PendingWorktree& pending)
    {
        // Without a path no record is open. This makes a repeated call harmless: after an empty
        // line has closed a record, the next "worktree " line and the call at the end of the
        // output both arrive here with nothing to add.
        if (!pending.path)
            return;
        WorktreeInfo worktree {
            .path = std::move(*pending.path),
            .branch = std::move(pending.branch),
            .is_bare = pending.bare,
            .is_detached = pending.detached,
        };
        // Commit ids are hexadecimal: 7 bytes are 7 characters.
        if (pending.head)
            worktree.head = pending.head->substr(0, 7);
        // Reads the path from `worktree`, because the string in `pending` has been moved out by
        // now.
        worktree.is_current = is_folder(worktree.path, reference);
        list.push_back(std::move(worktree));
        // The reset is what closes the record. A moved-from optional still counts as set, so
        // without it the next call would push a second entry, and flags such as `bare` would leak
        // into the following worktree.
        pending = {};
    }

    // The worktrees listed from `folder`; the one at `folder` itself is current.
    std::expected<std::vector<WorktreeInfo>, std::string> list_worktrees(std::filesystem::path const& folder)
    {
        // A folder that cannot be resolved is compared as it was given.
        auto reference = canonical_path(folder).value_or(folder);
        auto output = git_stdout_or_error(
            folder, {"worktree", "list", "--porcelain", "-z"}, "Failed to list worktrees");
        if (!output)
            return std::unexpected(std::move(output.error()));
        return parse_worktrees(*output, reference);
    }

    // The first worktree whose `member` equals `value` exactly.
    template<class Member, class Value>
    std::optional<WorktreeInfo> first_worktree(
        std::vector<WorktreeInfo> const& list, Member member, Value const& value)
    {
        // `member` is a pointer to a data member that find uses as its projection, so the type of
        // `value` has to be comparable with that field: an optional for `branch`, a plain string
        // for `path`.
        auto found = std::ranges::find(list, value, member);
        if (found == list.end())
            return std::nullopt;
        return *found;
    }

    // A folder beside the repository named after it and the branch, with -2, -3 ... appended while the name
    // is taken. Anything already there counts, a dangling link too, since git would refuse it. A name the
    // system cannot look up (too long, for one) is refused rather than counted as taken: every later name
    // would be refused the same way.
    std::expected<std::filesystem::path, std::string> free_folder(
        std::filesystem::path const& parent, std::string const& base_name)
    {
        auto candidate = parent / base_name;
        for (int counter = 2;; ++counter) {
            std::error_code error;
            auto type = std::filesystem::symlink_status(candidate, error).type();
            // Tested before `error`, since the lookup can report a missing file through `error` as
            // well, and a missing file is the wanted outcome here.
            if (type == std::filesystem::file_type::not_found)
                return candidate;
            if (error)
                return std::unexpected(os_error_text(error.value()));
            candidate = parent / (base_name + "-" + std::to_string(counter));
        }
    }

    std::string folder_name_of(std::string_view local_branch)
    {
        // Dashes at both ends are cut so that the caller's "<repository>-" prefix is not followed
        // by another dash: "@x" becomes "-x" and then "x". A name of nothing but dashes, as "é"
        // gives, falls back to "branch".
        auto name = worktree_dir_name(local_branch);
        auto first = name.find_first_not_of('-');
        if (first == std::string::npos)
            return "branch";
        return name.substr(first, name.find_last_not_of('-') - first + 1);
    }

} // namespace

void to_json(nlohmann::ordered_json& json, WorktreeInfo const& worktree)
{
    json = nlohmann::ordered_json::object();
    json["path"] = worktree.path;
    json["branch"] = text_or_null(worktree.branch);
    json["head"] = text_or_null(worktree.head);
    json["isCurrent"] = worktree.is_current;
    json["isBare"] = worktree.is_bare;
    json["isDetached"] = worktree.is_detached;
}

std::vector<WorktreeInfo> parse_worktrees(std::string_view output, std::filesystem::path const& reference)
{
    std::vector<WorktreeInfo> list;
    PendingWorktree pending;
    while (!output.empty()) {
        // The last line may lack its NUL. Then `end` is npos, substr takes all that is left and
        // the whole rest is removed; npos + 1 would wrap to 0, remove nothing and loop forever.
        auto end = output.find('\0');
        auto line = output.substr(0, end);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        if (trim_whitespace(line).empty()) {
            push_worktree_record(reference, list, pending);
        } else if (line.size() > 8 && line.starts_with("worktree ")) {
            // Closes the previous record even if no empty line came before this one. Lines of a
            // kind not named in this chain are passed over.
            push_worktree_record(reference, list, pending);
            pending.path = std::string(line.substr(9));
        } else if (line.starts_with("HEAD ")) {
            pending.head = std::string(line.substr(5));
        } else if (line.starts_with("branch ")) {
            // Drops the "branch " prefix, then shortens the ref: "branch refs/heads/feature/x" is
            // stored as "feature/x", the form in which branches are looked up later.
            pending.branch = short_ref_name(line.substr(7));
        } else if (line == "bare") {
            pending.bare = true;
        } else if (line == "detached") {
            pending.detached = true;
        }
    }
    // Adds the last record when the output ends without an empty line.
    push_worktree_record(reference, list, pending);
    return list;
}

std::string worktree_dir_name(std::string_view branch)
{
    std::string name;
    for (std::size_t i = 0; i < branch.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up compare as large values and not as negative ones
        // where char is signed.
        auto byte = static_cast<unsigned char>(branch[i]);
        bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_';
        // For "fix/é" the slash gives one "-", and the bytes C3 A9 give one more: C3 writes it and
        // the loop below skips A9, so the result is "fix--". Different branches can share a form
        // ("a/b" and "a-b"), so the result is not a unique key.
        name += kept ? static_cast<char>(byte) : '-';
        // The continuation bytes of a non-ASCII character belong to the one "-" already written.
        while (byte >= 0xC0 && i + 1 < branch.size()
            && (static_cast<unsigned char>(branch[i + 1]) & 0xC0) == 0x80)
            ++i;
    }
    return name;
}

std::expected<std::vector<WorktreeInfo>, std::string> git_lens_worktrees(std::string root_path)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    // Listed from the project's root, so a worktree at exactly that folder is the current one.
    return list_worktrees(repository->root);
}

std::expected<WorktreeInfo, std::string> git_lens_ensure_worktree(
    std::string root_path, std::string branch_name, bool is_remote)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    // A reference into `repository`, which therefore has to stay alive and unmoved until the end
    // of the function.
    auto const& top_level = repository->top_level;
    auto branch = std::string(trim_whitespace(branch_name));
    // Checked before the name is used in any lookup, folder name or git argument.
    if (auto valid = validate_git_arg(branch, "branch name"); !valid)
        return std::unexpected(std::move(valid.error()));
    // A remote branch gets a local branch named after it without the remote: origin/feature/x is feature/x.
    auto local_branch = branch;
    if (auto slash = branch.find('/'); is_remote && slash != std::string::npos)
        local_branch = branch.substr(slash + 1);

    auto list = list_worktrees(top_level);
    if (!list)
        return std::unexpected(std::move(list.error()));
    // For a remote branch the full name is tried first and then the local one, so an earlier
    // call's worktree on feature/x is found again for origin/feature/x. For a local branch both
    // names are the same.
    for (auto const& name : {branch, local_branch}) {
        if (auto existing = first_worktree(*list, &WorktreeInfo::branch, std::optional(name)))
            return *existing;
    }

    // The root folder "/" has neither a name to build on nor a folder beside it.
    if (!top_level.has_relative_path())
        return std::unexpected("Cannot determine worktree parent directory");
    // For a top level of /work/app and the branch feature/x the first candidate is
    // /work/app-feature-x, then /work/app-feature-x-2.
    auto repo_name = top_level.filename().native();
    // The top level is canonical, so git lists the new folder exactly as it is given here.
    auto free = free_folder(top_level.parent_path(), repo_name + "-" + folder_name_of(local_branch));
    if (!free)
        return std::unexpected(std::move(free.error()));
    auto const& folder = *free;
    GitArgs add {"worktree", "add"};
    // Creates the local branch and sets it to track the remote one. Without these options git is
    // asked to check out `branch` itself.
    if (is_remote)
        add.insert(add.end(), {"--track", "-b", local_branch});
    // Everything after --end-of-options is positional, so neither the folder nor the branch can be
    // read as an option. Options must therefore be added before this line.
    add.insert(add.end(), {"--end-of-options", folder.native(), branch});
    auto created = git_output(top_level, add, GitRole::Operation);
    if (!created)
        return std::unexpected(std::move(created.error()));
    // Here git did run but reported failure; its own error text is preferred to the general
    // message.
    if (auto result = command_result_from(*created); !result.success)
        return std::unexpected(result.err.empty() ? "Failed to create worktree" : std::move(result.err));

    // The first list was taken before the folder existed, so it cannot hold the new worktree.
    list = list_worktrees(top_level);
    if (!list)
        return std::unexpected(std::move(list.error()));
    if (auto worktree = first_worktree(*list, &WorktreeInfo::path, path_text(folder)))
        return *worktree;
    return std::unexpected("Created worktree was not found");
}

} // namespace kestrow
