// The Git Lens history and branch list on generated repositories of 1,000 and 80,000 commits with merges, 500
// local and 500 remote-tracking branches, beside the git runs their answers cannot do without, one after the
// other and with the options the app gives git: the top-level lookup and the same `git log`, and the
// top-level lookup, the current branch and the same `for-each-ref`. Then how the app's time grew from the
// small history to the large one.

#include "harness.h"
#include "platform/allocator_settings.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>

namespace {

using namespace kestrow::bench;

constexpr int branch_count = 500;

constexpr std::string_view log_format = "--pretty=format:%H%x1f%P%x1f%an%x1f%ae%x1f%cr%x1f%s%x1f%D%x1e";

// A repository built with one run of git fast-import, removed with its folder.
class GeneratedHistory {
public:
    explicit GeneratedHistory(int commit_count)
    {
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrow-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        run_tool({"git", "init", "-q", "-b", "main"}, m_root);
        auto stream = m_root / ".git" / "history.stream";
        std::ofstream(stream, std::ios::binary) << history(commit_count);
        run_tool({"/bin/sh", "-c", "exec git fast-import --quiet < \"$0\"", stream.string()}, m_root);
        run_tool({"git", "reset", "-q", "--hard"}, m_root);
    }
    ~GeneratedHistory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    GeneratedHistory(GeneratedHistory const&) = delete;
    GeneratedHistory& operator=(GeneratedHistory const&) = delete;

    [[nodiscard]] std::filesystem::path const& root() const { return m_root; }

private:
    // A main line where every fifth commit goes to a side line that the next tenth commit merges back.
    static std::string history(int commit_count)
    {
        std::string stream;
        int main_tip = 0;
        int side_tip = 0;
        for (int mark = 1; mark <= commit_count; ++mark) {
            auto message = fmt::format("change {}", mark);
            stream
                += fmt::format("commit refs/heads/main\nmark :{}\nauthor Bench <bench@example.com> {} +0000\n"
                               "committer Bench <bench@example.com> {} +0000\ndata {}\n{}\n",
                    mark, 1600000000 + mark, 1600000000 + mark, message.size(), message);
            bool on_side = mark % 5 == 0;
            bool merging = mark % 10 == 1 && side_tip != 0;
            int parent = on_side && side_tip != 0 ? side_tip : main_tip;
            if (parent != 0)
                stream += fmt::format("from :{}\n", parent);
            if (merging)
                stream += fmt::format("merge :{}\n", side_tip);
            stream += fmt::format(
                "M 644 inline file{:02}.txt\ndata {}\n{}\n", mark % 50, message.size(), message);
            if (on_side) {
                side_tip = mark;
            } else {
                main_tip = mark;
                if (merging)
                    side_tip = 0;
            }
        }
        stream += fmt::format("reset refs/heads/main\nfrom :{}\n\n", main_tip);
        for (int branch = 0; branch < branch_count; ++branch) {
            int mark = commit_count - branch * (commit_count / branch_count);
            stream += fmt::format("reset refs/heads/branch-{:04}\nfrom :{}\n\n", branch, mark);
            stream += fmt::format("reset refs/remotes/origin/branch-{:04}\nfrom :{}\n\n", branch, mark);
        }
        return stream;
    }

    std::filesystem::path m_root;
};

using Millis = std::chrono::duration<double, std::milli>;

struct Scope {
    bool all;
    int limit;
};
constexpr Scope scopes[] = {{true, 500}, {false, 120}};

// The rows of one history; answers the app's times, the history's two scopes first, then the branches.
std::vector<Millis> measure(int commit_count)
{
    GeneratedHistory repo(commit_count);
    auto root = repo.root().string();
    std::vector<Millis> app_times;
    for (auto [all, limit] : scopes) {
        nlohmann::json args {{"rootPath", root}, {"allBranches", all}, {"limit", limit}};
        std::vector<std::string> log {"log"};
        if (all)
            log.emplace_back("--all");
        log.insert(log.end(),
            {"--topo-order", "--date=relative", "--no-show-signature", "--decorate=short", "--encoding=UTF-8",
                std::string(log_format), "-n", std::to_string(limit)});
        auto [app, bound] = paired_median_times(
            15, [&] { answer_command("git_lens_commits", args); },
            [&] {
                run_git({"rev-parse", "--show-toplevel"}, root);
                run_git(log, root);
            });
        report(
            fmt::format("git_lens_commits, {} commits, {}, {}", commit_count, all ? "all" : "current", limit),
            app, "rev-parse --show-toplevel + git log", bound);
        app_times.push_back(app);
    }

    auto [app, bound] = paired_median_times(
        15,
        [&] {
            answer_command("git_lens_branches", {{"rootPath", root}});
        },
        [&] {
            run_git({"rev-parse", "--show-toplevel"}, root);
            run_git({"branch", "--show-current"}, root);
            run_git(
                {"for-each-ref",
                    "--format=%(refname:lstrip=2)%1f%(objectname:short)%1f%(upstream:lstrip=2)%1f%(refname)",
                    "refs/heads", "refs/remotes"},
                root);
        });
    report(fmt::format("git_lens_branches, {} commits, {} local and {} remote", commit_count, branch_count,
               branch_count),
        app, "rev-parse --show-toplevel + branch --show-current + for-each-ref", bound);
    app_times.push_back(app);
    return app_times;
}

} // namespace

int main()
{
    // As the app sets it first thing.
    kestrow::keep_freed_memory_briefly();
    auto small = measure(1000);
    auto large = measure(80000);
    std::string_view const rows[]
        = {"git_lens_commits, all, 500", "git_lens_commits, current, 120", "git_lens_branches"};
    for (std::size_t row = 0; row < std::size(rows); ++row)
        report_growth(rows[row], "1000 commits", small[row], "80000 commits", large[row], 80);
}
