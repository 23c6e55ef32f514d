#include "git/conflict_operation.h"

#include "git/git_runner.h"
#include "git/repository.h"

#include <array>

namespace kestrow {

namespace {

    // What git leaves in its folder while each operation is stopped, in the order they are looked for: a
    // rebase that recreates a merge also has MERGE_HEAD, and a rebase is what the user started then.
    struct StateFile {
        std::string_view name;
        ConflictOperation operation;
        // A file inside that makes it another operation's, or empty.
        std::string_view unless_holding;
    };

    constexpr std::array<StateFile, 5> state_files {{
        {"rebase-merge", ConflictOperation::Rebase, ""},
        // Holding "applying", it is a mailbox that git am is applying.
        {"rebase-apply", ConflictOperation::Rebase, "applying"},
        {"MERGE_HEAD", ConflictOperation::Merge, ""},
        {"CHERRY_PICK_HEAD", ConflictOperation::CherryPick, ""},
        {"REVERT_HEAD", ConflictOperation::Revert, ""},
    }};

    bool is_present(std::filesystem::path const& path, StateFile const& file)
    {
        std::error_code error;
        return std::filesystem::exists(path, error)
            && (file.unless_holding.empty() || !std::filesystem::exists(path / file.unless_holding, error));
    }

} // namespace

ConflictOperation conflict_operation(std::filesystem::path const& top_level)
{
    GitArgs args {"rev-parse"};
    for (auto const& file : state_files)
        args.insert(args.end(), {"--git-path", std::string(file.name)});
    auto paths = git_stdout_if_success(top_level, args);
    if (!paths)
        return ConflictOperation::None;
    // One path a line, in the order asked, relative to the top level unless git prints them whole.
    std::string_view rest = *paths;
    for (auto const& file : state_files) {
        auto line_end = rest.find('\n');
        auto line = rest.substr(0, line_end);
        if (is_present(top_level / line, file))
            return file.operation;
        if (line_end == std::string_view::npos)
            break;
        rest.remove_prefix(line_end + 1);
    }
    return ConflictOperation::None;
}

std::string_view conflict_operation_name(ConflictOperation operation)
{
    switch (operation) {
    case ConflictOperation::None:
        return "none";
    case ConflictOperation::Merge:
        return "merge";
    case ConflictOperation::Rebase:
        return "rebase";
    case ConflictOperation::CherryPick:
        return "cherry-pick";
    case ConflictOperation::Revert:
        return "revert";
    }
    return "none";
}

std::expected<std::string, std::string> git_lens_in_progress(std::string root_path)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    return std::string(conflict_operation_name(conflict_operation(repository->top_level)));
}

} // namespace kestrow
