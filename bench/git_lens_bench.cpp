// The Git Lens history and branch list on a generated repository of 20,000 commits with merges, 1,000 local
// and 1,000 remote-tracking branches, beside the git runs their answers cannot do without: the top-level
// lookup and the same `git log`, and the top-level lookup, the current branch and the same `for-each-ref`.

#include "harness.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>

namespace {

using namespace kestrow::bench;

constexpr int commit_count = 20000;
constexpr int branch_count = 1000;

constexpr std::string_view log_format = "--pretty=format:%H%x1f%P%x1f%an%x1f%ae%x1f%cr%x1f%s%x1f%D%x1e";

// A repository built with one run of git fast-import, removed with its folder.
class GeneratedHistory {
public:
    GeneratedHistory()
    {
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrow-bench-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        run_tool({"git", "init", "-q", "-b", "main"}, m_root);
        auto stream = m_root / ".git" / "history.stream";
        std::ofstream(stream, std::ios::binary) << history();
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
    static std::string history()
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

} // namespace

int main()
{
    GeneratedHistory repo;
    auto root = repo.root().string();

    struct Scope {
        bool all;
        int limit;
    };
    for (auto [all, limit] : {Scope {true, 500}, Scope {false, 120}}) {
        nlohmann::json args {{"rootPath", root}, {"allBranches", all}, {"limit", limit}};
        std::vector<std::string> log {"git", "log"};
        if (all)
            log.emplace_back("--all");
        log.insert(log.end(),
            {"--topo-order", "--date=relative", "--no-show-signature", "--decorate=short", "--encoding=UTF-8",
                std::string(log_format), "-n", std::to_string(limit)});
        auto [app, bound] = paired_median_times(
            15, [&] { answer_command("git_lens_commits", args); },
            [&] {
                run_tool({"git", "rev-parse", "--show-toplevel"}, root);
                run_tool(log, root);
            });
        report(fmt::format("git_lens_commits, 20,000 commits, {}, {}", all ? "all" : "current", limit), app,
            "rev-parse --show-toplevel + git log", bound);
    }

    auto [app, bound] = paired_median_times(
        15,
        [&] {
            answer_command("git_lens_branches", {{"rootPath", root}});
        },
        [&] {
            run_tool({"git", "rev-parse", "--show-toplevel"}, root);
            run_tool({"git", "branch", "--show-current"}, root);
            run_tool(
                {"git", "for-each-ref",
                    "--format=%(refname:lstrip=2)%1f%(objectname:short)%1f%(upstream:lstrip=2)%1f%(refname)",
                    "refs/heads", "refs/remotes"},
                root);
        });
    report("git_lens_branches, 1,000 local and 1,000 remote", app,
        "rev-parse --show-toplevel + branch --show-current + for-each-ref", bound);
}
