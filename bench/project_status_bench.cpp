// project_status on generated repositories of 1,000, 20,000 and 100,000 files, clean and with 1,000 files
// changed, beside the git runs its answer cannot do without, one after the other and with the options the app
// gives git: the top-level lookup, `git status --porcelain -z`, `git diff --numstat -z`, the current branch
// and its upstream (none here, as the answer finds). Then how the app's time grew from 20,000 to 100,000
// files.

#include "generated_repo.h"
#include "git/git_runner.h"
#include "harness.h"
#include "platform/allocator_settings.h"

#include <fmt/format.h>
#include <map>

int main()
{
    // As the app sets it first thing.
    kestrow::keep_freed_memory_briefly();
    using namespace kestrow::bench;
    std::map<std::pair<int, int>, std::chrono::duration<double, std::milli>> app_times;
    for (int files : {1000, 20000, 100000}) {
        GeneratedRepo repo(files);
        auto root = repo.root();
        for (int changed : {0, 1000}) {
            repo.change_files(changed);
            auto [app, bound] = paired_median_times(
                files > 20000 ? 5 : 15,
                [&] {
                    answer_command("project_status", {{"rootPath", root.string()}});
                },
                [&] {
                    run_git({"rev-parse", "--show-toplevel"}, root);
                    run_git({"status", "--porcelain", "-z", "--untracked-files=all",
                                std::string(kestrow::submodules_by_commit)},
                        root);
                    run_git({"diff", "--numstat", "-z", "--no-renames",
                                std::string(kestrow::submodules_by_commit), "HEAD"},
                        root);
                    run_git({"branch", "--show-current"}, root);
                    run_git({"rev-parse", "--abbrev-ref", "--symbolic-full-name", "@{u}"}, root, true);
                });
            report(fmt::format("project_status, {} files, {} changed", files, changed), app,
                "rev-parse --show-toplevel + status + diff --numstat + branch --show-current + upstream",
                bound);
            app_times[{files, changed}] = app;
        }
    }
    for (int changed : {0, 1000})
        report_growth(fmt::format("project_status, {} changed", changed), "20000 files",
            app_times[{20000, changed}], "100000 files", app_times[{100000, changed}], 5);
}
