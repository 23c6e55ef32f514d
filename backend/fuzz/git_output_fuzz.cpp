// What git prints, as each parser receives it: the -z listings as raw bytes, the rest after the git runner
// has decoded it. A repository's file names, branch names and commit messages are outside input.

#include "base/text.h"
#include "git/branches.h"
#include "git/commits.h"
#include "git/merge_conflicts.h"
#include "git/repository_config.h"
#include "git/summary.h"
#include "git/working_changes.h"
#include "git/worktrees.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    (void)kestrow::parse_status(bytes);
    (void)kestrow::parse_numstat(bytes);
    (void)kestrow::collect_conflicted_files(bytes);
    (void)kestrow::drivers_switched_off(kestrow::parse_config_listing(bytes));

    auto text = kestrow::utf8_lossy(bytes);
    (void)kestrow::collect_commits(text);
    (void)kestrow::parse_worktrees(text, "/nonexistent/reference");
    auto branches = kestrow::collect_branches(text);
    kestrow::sort_branches(branches);
    return 0;
}
