#pragma once

#include "support/git_sandbox.h"

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

namespace kestrow::testing {

// Repository steps the Git Lens tests build their histories from.
class GitLensTest : public GitTest {
protected:
    void commit(std::filesystem::path const& repo, std::string const& file, std::string const& content,
        std::string const& message)
    {
        write_file(repo / file, content);
        git(repo, {"add", "--", file});
        git(repo, {"commit", "-q", "-m", message});
    }

    // What `revision` names, as git prints it: a full hash, or with "--short" first an abbreviated one.
    static std::string rev(
        std::filesystem::path const& repo, std::string const& revision, bool abbreviated = false)
    {
        std::vector<std::string> args {"rev-parse"};
        if (abbreviated)
            args.emplace_back("--short");
        args.push_back(revision);
        auto out = git(repo, args);
        return out.substr(0, out.find('\n'));
    }

    // Feeds a git fast-import stream to the repository at `repo`: long histories in one run of git.
    void fast_import(std::filesystem::path const& repo, std::string const& stream)
    {
        auto file = path("fast-import-stream");
        write_file(file, stream);
        auto run = run_process(ProcessRequest {
            .argv = {"/bin/sh", "-c", "exec git fast-import --quiet < \"$0\"", file.string()},
            .working_dir = repo,
        });
        ASSERT_TRUE(run && run->succeeded()) << (run ? run->err : run.error());
    }

    // A bare remote "remote.git" that `repo` pushes main to, with origin/main as main's upstream.
    std::filesystem::path add_remote(std::filesystem::path const& repo)
    {
        auto remote = path("remote.git");
        git(path(""), {"init", "-q", "--bare", remote.string()});
        git(repo, {"remote", "add", "origin", remote.string()});
        git(repo, {"push", "-q", "-u", "origin", "main"});
        return remote;
    }
};

// A command's answer as JSON text, or "error: " and its error.
template<class T>
std::string answer_json(std::expected<T, std::string> const& answer)
{
    if (!answer)
        return "error: " + answer.error();
    if constexpr (std::is_void_v<T>)
        return "null";
    else
        return nlohmann::ordered_json(*answer).dump();
}

} // namespace kestrow::testing
