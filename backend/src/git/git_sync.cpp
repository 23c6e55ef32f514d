/*
 * Each command passes fixed arguments to run_git_command, which refuses a folder outside a
 * repository.
 */
#include "git/git_sync.h"

#include "git/git_runner.h"

namespace kestrow {

std::expected<CommandResult, std::string> git_lens_fetch(std::string root_path)
{
    // Pruning drops remote-tracking refs whose branch is gone from its remote.
    return run_git_command(root_path, {"fetch", "--all", "--prune"});
}

std::expected<CommandResult, std::string> git_lens_pull(std::string root_path)
{
    // Overrides a configured pull.rebase, so conflicts stop in a merge.
    return run_git_command(root_path, {"pull", "--no-rebase"});
}

std::expected<CommandResult, std::string> git_lens_push(std::string root_path)
{
    return run_git_command(root_path, {"push"});
}

} // namespace kestrow
