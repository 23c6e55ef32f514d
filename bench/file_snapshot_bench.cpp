// project_file_snapshot and project_file_tree on generated repositories of 1,000, 20,000 and 100,000 files,
// beside find over the same tree with the same folders pruned, printing what each answer holds per entry and
// stopped at the most entries the answer holds (20,000 for the snapshot, 10,000 for the tree); then how the
// app's time grew from 20,000 to 100,000 files. Last, project_file_pair on a changed file of 10 MiB beside
// git finding the top level and printing the committed text (with the options the app gives git), and cat
// printing the current one.

#include "generated_repo.h"
#include "harness.h"
#include "platform/allocator_settings.h"
#include "project/file_snapshot.h"
#include "project/file_tree.h"

#include <fmt/format.h>
#include <map>

namespace {

using namespace kestrow::bench;

// find over the tree with the walks' ignored folders pruned, listing with `printf` what `matches` selects.
std::vector<std::string> find_command(std::vector<std::string> const& matches, std::string const& printf)
{
    std::vector<std::string> find {"find", ".", "(", "-type", "d", "("};
    for (auto name : {"node_modules", ".git", "dist", "build", ".next", "out", "target", ".turbo"}) {
        if (find.back() != "(")
            find.push_back("-o");
        find.insert(find.end(), {"-name", name});
    }
    find.insert(find.end(), {")", "-prune", ")", "-o", "("});
    find.insert(find.end(), matches.begin(), matches.end());
    find.insert(find.end(), {"!", "-name", ".DS_Store", "-printf", printf, ")"});
    return find;
}

// The same find, stopped once it printed `limit` entries, the most an answer holds.
std::vector<std::string> first_entries(std::vector<std::string> const& find, std::size_t limit)
{
    std::string line;
    for (auto const& arg : find)
        line += "'" + arg + "' ";
    return {"/bin/sh", "-c", line + "| head -n " + std::to_string(limit)};
}

struct Listing {
    std::string_view command;
    std::vector<std::string> find;
    std::string_view find_name;
};

} // namespace

int main()
{
    // As the app sets it first thing.
    kestrow::keep_freed_memory_briefly();
    Listing const listings[] = {
        {"project_file_snapshot",
            first_entries(find_command({"-type", "f"}, "%P %s %T@\\n"), kestrow::file_snapshot_limit),
            "find -printf '%P %s %T@' | head"},
        {"project_file_tree",
            first_entries(find_command({"-mindepth", "1"}, "%P %y %s\\n"), kestrow::file_tree_limit),
            "find -printf '%P %y %s' | head"},
    };
    std::map<std::pair<std::string_view, int>, std::chrono::duration<double, std::milli>> app_times;
    for (int files : {1000, 20000, 100000}) {
        GeneratedRepo repo(files);
        auto root = repo.root();
        for (auto const& listing : listings) {
            auto [app, bound] = paired_median_times(
                files > 20000 ? 5 : 15,
                [&] {
                    answer_command(listing.command, {{"rootPath", root.string()}});
                },
                [&] { run_tool(listing.find, root); });
            report(fmt::format("{}, {} files", listing.command, files), app, listing.find_name, bound);
            app_times[{listing.command, files}] = app;
        }
    }
    for (auto const& listing : listings)
        report_growth(listing.command, "20000 files", app_times[{listing.command, 20000}], "100000 files",
            app_times[{listing.command, 100000}], 5);

    GeneratedRepo repo(1000);
    auto root = repo.root();
    repo.add_changed_file("large/generated.ts", 10 * 1024 * 1024);
    auto [app, bound] = paired_median_times(
        15,
        [&] {
            answer_command("project_file_pair",
                {{"rootPath", root.string()}, {"relativePath", "large/generated.ts"},
                    {"oldRelativePath", nullptr}});
        },
        [&] {
            run_git({"rev-parse", "--show-toplevel"}, root);
            run_git({"cat-file", "blob", "HEAD:large/generated.ts"}, root);
            run_tool({"cat", "large/generated.ts"}, root);
        });
    report(
        "project_file_pair, 10 MiB file", app, "rev-parse --show-toplevel + git cat-file blob + cat", bound);
}
