// project_status on a generated repository of about 20,000 files, beside the git runs its answer cannot do
// without: one `git status --porcelain -z` and one `git diff --numstat -z`, one after the other.

#include "generated_repo.h"
#include "harness.h"

#include <fmt/format.h>

int main()
{
    using namespace kestrow::bench;
    GeneratedRepo repo;
    auto root = repo.root();
    int changed_so_far = 0;
    for (int changed : {10, 1000}) {
        repo.change_files(changed);
        changed_so_far = changed;
        auto app = median_time(15, [&] { answer_command("project_status", {{"rootPath", root.string()}}); });
        auto bound = median_time(15, [&] {
            run_tool({"git", "status", "--porcelain", "-z", "--untracked-files=all"}, root);
            run_tool({"git", "diff", "--numstat", "-z", "--no-renames", "HEAD"}, root);
        });
        report(fmt::format("project_status, 20,000 files, {} changed", changed_so_far), app,
            "git status + git diff --numstat", bound);
    }
}
