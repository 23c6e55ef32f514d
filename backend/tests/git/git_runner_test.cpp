/*
 * Checks the layer that starts git: how a finished run is read, which arguments and environment
 * git gets, how a repository is found, and which names are fit to be passed on. Where the outcome
 * of a run matters, a shell script takes git's place on PATH and acts as its last argument tells
 * it. Where git's own behaviour matters, the tests use real repositories. The configuration tests
 * go from parsing a listing to a real status run, in which filters that leave a file behind show
 * what was executed.
 */
#include "git/git_runner.h"
#include "git/repository_config.h"

#include "support/git_sandbox.h"
#include "support/outcome.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    namespace fs = std::filesystem;

    // A fake git on PATH whose behaviour is chosen by its last argument.
    class FakeGitTest : public testing::GitTest {
    protected:
        // The script folder comes first on PATH, so the fake is found before the real git. The
        // system folders stay behind it because the script needs head, tr, env and the like.
        FakeGitTest()
        {
            // The empty loop leaves the last argument in $last, so options placed before it do not
            // change the behaviour. The first case answers the lookup of the repository, top level
            // and then git folder, which lets run_git_command get as far as the mode under test.
            testing::write_script(path("bin") / "git", R"(for last; do :; done
case "$last" in
  --absolute-git-dir) pwd; echo "$PWD/.git" ;;
  big) head -c 1048576 /dev/zero | tr '\0' o; head -c 1048576 /dev/zero | tr '\0' e >&2 ;;
  latin1) printf 'caf\351\n' ;;
  stderr-only) printf 'progress\n' >&2 ;;
  silent-failure) exit 1 ;;
  loud-failure) printf 'out\n'; printf '  fatal: broken\n\n' >&2; exit 128 ;;
  killed) kill -KILL $$ ;;
  blank) printf '  \n\t\n' ;;
  record) printf '%s|' "$@"; env | grep -E '^GIT_(DIR|WORK_TREE|INDEX_FILE|EDITOR|MERGE_AUTOEDIT|TERMINAL_PROMPT)=' | sort | tr '\n' '|' ;;
esac)");
            environment().set("PATH", path("bin").string() + ":/usr/bin:/bin");
            fs::create_directories(path("project") / ".git");
        }
    };

    // Three ways to read the same run. git_stdout_or_error gives stdout, or on failure stderr and
    // then the fallback if stderr is empty. git_stdout_if_success gives nothing for a failure and
    // also for a success without text. run_git_command always answers with both streams and a
    // flag.
    TEST_F(FakeGitTest, EachRunnerReadsAFinishedRunItsOwnWay)
    {
        auto dir = path("project");
        auto or_error = [&](std::string mode) { return git_stdout_or_error(dir, {mode}, "Fallback"); };
        auto if_success = [&](std::string mode) {
            auto text = git_stdout_if_success(dir, {mode});
            return text ? "ok: " + *text : "none";
        };
        auto command = [&](std::string mode) {
            auto result = run_git_command(dir.string(), {mode});
            return result ? nlohmann::ordered_json(*result).dump() : "error: " + result.error();
        };

        struct Case {
            std::string mode;
            std::string or_error;
            std::string if_success;
            std::string command;
        };
        // The byte \351 is é in Latin-1 and no valid UTF-8, so it becomes the replacement
        // character EF BF BD. A run ended by a signal counts as a failure like any other, and
        // blank output is trimmed to nothing.
        Case const cases[] = {
            {"latin1", "ok: caf\xEF\xBF\xBD", "ok: caf\xEF\xBF\xBD",
                R"({"success":true,"stdout":"caf�","stderr":""})"},
            {"stderr-only", "ok: ", "none", R"({"success":true,"stdout":"","stderr":"progress"})"},
            {"silent-failure", "error: Fallback", "none", R"({"success":false,"stdout":"","stderr":""})"},
            {"loud-failure", "error: fatal: broken", "none",
                R"({"success":false,"stdout":"out","stderr":"fatal: broken"})"},
            {"killed", "error: Fallback", "none", R"({"success":false,"stdout":"","stderr":""})"},
            {"blank", "ok: ", "none", R"({"success":true,"stdout":"","stderr":""})"},
        };
        for (auto const& c : cases) {
            EXPECT_EQ(testing::outcome(or_error(c.mode)), c.or_error) << c.mode;
            EXPECT_EQ(if_success(c.mode), c.if_success) << c.mode;
            EXPECT_EQ(command(c.mode), c.command) << c.mode;
        }

        // The fake writes a full MiB to stdout before it turns to stderr, more than a pipe usually
        // holds. A runner that read stdout to its end first would wait forever, with git stuck on
        // a full stderr.
        auto big = git_output(dir, {"big"}, GitRole::Query);
        ASSERT_TRUE(big);
        EXPECT_EQ(big->out, std::string(1 << 20, 'o'));
        EXPECT_EQ(big->err, std::string(1 << 20, 'e'));
    }

    TEST_F(FakeGitTest, GitGetsAFixedEnvironmentAndQueriesRunNoRepositoryCode)
    {
        // The first three would send git to another repository than the folder it was started in,
        // and the editor could wait for a user. None of these values may reach the run.
        environment().set("GIT_DIR", "/elsewhere/.git");
        environment().set("GIT_WORK_TREE", "/elsewhere");
        environment().set("GIT_INDEX_FILE", "/elsewhere/index");
        environment().set("GIT_EDITOR", "vi");
        auto fixed_environment = std::string("GIT_EDITOR=true|GIT_MERGE_AUTOEDIT=no|GIT_TERMINAL_PROMPT=0|");
        auto recorded = [&](GitRole role) {
            auto run = git_output(path("project"), {"record"}, role);
            return run ? run->out : run.error();
        };
        // For a query, the file system monitor and the hooks are switched off, as both are
        // programs a repository can have git start. Without optional locks a look does not get in
        // the way of another git, and literal pathspecs make a file name with a star mean just
        // that file.
        EXPECT_EQ(recorded(GitRole::Query),
            "-c|core.fsmonitor=false|-c|core.hooksPath=/dev/"
            "null|--no-optional-locks|--literal-pathspecs|record|"
                + fixed_environment);
        // An operation gets its arguments unchanged, so hooks do run there, but its environment is
        // the same fixed one.
        EXPECT_EQ(recorded(GitRole::Operation), "record|" + fixed_environment);
    }

    using GitRootTest = testing::GitTest;

    TEST_F(GitRootTest, FindGitPlacesNamesTheCanonicalTopLevelAndGitFolder)
    {
        auto repo = make_repo("repo", {{"web/src/app.ts", "x"}});
        fs::create_directory_symlink(repo / "web", path("web-link"));
        fs::create_directories(path("plain"));
        // Answers are compared with canonical paths, since the test folder may itself be reached
        // through a link, as web-link is below.
        auto top = fs::canonical(repo);
        auto top_level = [](fs::path const& folder) {
            auto places = find_git_places(folder);
            return places ? std::optional(places->top_level) : std::nullopt;
        };
        EXPECT_EQ(top_level(repo), top);
        EXPECT_EQ(top_level(path("web-link") / "src"), top);
        EXPECT_EQ(find_git_places(repo)->git_dir, top / ".git");
        EXPECT_EQ(top_level(path("plain")), std::nullopt);
        // Inside the git folder there is a repository but no work tree, so there is no top level
        // to name.
        EXPECT_EQ(top_level(repo / ".git"), std::nullopt);

        // Line feeds in both paths: the top level is the part the folder's own path starts with.
        auto odd = make_repo("a\nb", {{"c\nd/e.txt", "x"}});
        // The git folder lies apart from the work tree here, so it cannot be derived from the top
        // level, and both paths hold a line feed that looks like the one between them.
        git(path(""), {"init", "-q", "--separate-git-dir", path("g\nh").string(), path("f\ng").string()});
        auto places = find_git_places(odd / "c\nd");
        ASSERT_TRUE(places);
        EXPECT_EQ(places->top_level, fs::canonical(odd));
        EXPECT_EQ(places->git_dir, fs::canonical(odd / ".git"));
        places = find_git_places(path("f\ng"));
        ASSERT_TRUE(places);
        EXPECT_EQ(places->top_level, fs::canonical(path("f\ng")));
        EXPECT_EQ(places->git_dir, fs::canonical(path("g\nh")));
        EXPECT_EQ(testing::outcome(run_git_command(path("plain").string(), {"status"})),
            "error: Project is not a git repository");
        EXPECT_EQ(testing::outcome(run_git_command(path("missing").string(), {"status"})),
            "error: No such file or directory (os error 2)");

        // With no git to be found, the lookup fails like one outside a repository, so
        // run_git_command gives the same message. The plain runner reports the failed start
        // itself.
        fs::create_directories(path("empty-bin"));
        environment().set("PATH", path("empty-bin").string());
        EXPECT_EQ(top_level(repo), std::nullopt);
        EXPECT_EQ(testing::outcome(run_git_command(repo.string(), {"status"})),
            "error: Project is not a git repository");
        EXPECT_EQ(testing::outcome(git_output(repo, {"status"}, GitRole::Query)),
            "error: No such file or directory (os error 2)");
    }

    TEST(RepositoryConfig, ReadsAListingAndSwitchesOffEachDriverOnce)
    {
        using namespace std::string_literals;
        // An entry is a scope, an origin and a key with its value, each ended by a null. The first
        // line feed parts key from value. The last entry lacks its closing null and is left out,
        // which leaves seven.
        auto listing = "local\0file:.git/config\0filter.a b=\"c\".d.clean\nx\0"
                       "local\0file:.git/config\0filter.a b=\"c\".d.smudge\ny\0"
                       "worktree\0file:/r/.git/config.worktree\0diff.x=y.textconv\n\0"
                       "command\0file:/inc\0filter..process\na\nb\0"
                       "local\0file:.git/config\0filter.nameless\0"
                       "local\0file:.git/config\0diff.Case.command\0"
                       "local\0file:.git/config\0include.path\0"
                       "local\0file:.git/config\0cut.off"s;
        auto entries = parse_config_listing(listing);
        ASSERT_EQ(entries.size(), 7u);
        EXPECT_EQ(entries[2].scope, "worktree");
        EXPECT_EQ(entries[2].origin, "file:/r/.git/config.worktree");
        EXPECT_EQ(entries[2].key, "diff.x=y.textconv");
        EXPECT_EQ(entries[2].value, "");
        EXPECT_EQ(entries[3].value, "a\nb");
        EXPECT_EQ(entries[6].key, "include.path");
        // A key without a line feed has no value at all, which is kept apart from the empty value
        // of entries[2].
        EXPECT_EQ(entries[6].value, std::nullopt);
        // The name of a driver lies between the first and the last dot, so "filter.nameless" has
        // none, while "filter..process" has an empty one. All settings of a driver are switched
        // off even if the listing has just one, and the driver listed with clean and smudge
        // appears once. With --config-env git takes the variable after the last equals sign, so
        // the name "x=y" stays whole; with -c it would be cut at the first.
        EXPECT_EQ(drivers_switched_off(entries).switched_off,
            (GitArgs {
                "--config-env=diff.Case.command=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=diff.Case.textconv=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=diff.x=y.command=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=diff.x=y.textconv=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter..clean=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter..smudge=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter..process=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter..required=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter.a b=\"c\".d.clean=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter.a b=\"c\".d.smudge=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter.a b=\"c\".d.process=KESTROW_GIT_SWITCHED_OFF",
                "--config-env=filter.a b=\"c\".d.required=KESTROW_GIT_SWITCHED_OFF",
            }));
        EXPECT_EQ(drivers_switched_off({}).switched_off, GitArgs {});
    }

    // Clean filters that leave a canary file: the user's own, and the repository's in each of its scopes.
    TEST_F(GitRootTest, ALookSwitchesOffTheRepositorysDriversAndKeepsTheUsers)
    {
        auto repo = make_repo("repo", {{"a.txt", "a\n"}});
        // The script notes its run in a file with its own name and passes the content on through
        // cat, so the files look unchanged to git whether the filter ran or not.
        auto canary = [&](std::string const& name) {
            auto script = path("scripts") / name;
            testing::write_script(script, "echo ran > '" + path("ran").string() + "/" + name + "'\ncat\n");
            return script.string();
        };
        fs::create_directories(path("ran"));
        git(path(""), {"config", "--global", "filter.user.clean", canary("user")});
        // The name holds a dot, a quote and an equals sign, to show that real git understands the
        // override for it too.
        git(repo, {"config", "filter.o.d\"d=1.clean", canary("local")});
        // Git treats a required filter that cannot do its work as an error, so switching off clean
        // alone would make the status fail.
        git(repo, {"config", "filter.o.d\"d=1.required", "true"});
        testing::write_file(path("included.cfg"), "[filter \"inc\"]\n\tclean = " + canary("included") + "\n");
        git(repo, {"config", "include.path", path("included.cfg").string()});
        // Has to come before the next line: without this extension --worktree writes to the
        // ordinary local file, and the worktree scope would not be tested.
        git(repo, {"config", "extensions.worktreeConfig", "true"});
        git(repo, {"config", "--worktree", "filter.wt.clean", canary("worktree")});
        std::string const files[] = {"user.txt", "local.txt", "inc.txt", "wt.txt"};
        std::string attributes
            = "user.txt filter=user\nlocal.txt filter=o.d\"d=1\ninc.txt filter=inc\nwt.txt "
              "filter=wt\n";
        testing::write_file(repo / ".gitattributes", attributes);
        for (auto const& file : files)
            testing::write_file(repo / file, "same\n");
        git(repo, {"add", "."});
        git(repo, {"commit", "-q", "-m", "filtered"});
        // Adding the files ran all the filters, so their traces are cleared. The folder is made
        // again because the scripts write into it.
        fs::remove_all(path("ran"));
        fs::create_directories(path("ran"));
        // A later time on disk makes status read each file again, through its filter.
        for (auto const& file : files)
            fs::last_write_time(repo / file, fs::last_write_time(repo / file) + std::chrono::seconds(5));

        auto drivers = read_repository_config(repo);
        ASSERT_TRUE(drivers) << drivers.error();
        // The configuration read above takes the place of a GitRole here and brings the
        // switched-off drivers along.
        auto status = git_output(repo, {"status", "--porcelain"}, *drivers);
        ASSERT_TRUE(status && status->succeeded()) << (status ? status->err : status.error());
        EXPECT_EQ(status->out, "");
        std::vector<std::string> ran;
        for (auto const& entry : fs::directory_iterator(path("ran")))
            ran.push_back(entry.path().filename().string());
        // The user's own filter ran, which also proves that status did read the files again. Those
        // from the local, included and worktree configuration did not.
        EXPECT_EQ(ran, std::vector<std::string> {"user"});
    }

    TEST(ValidateGitArg, RefusesWhatGitCouldMisread)
    {
        // Spaces around or inside a name are accepted, and so is C2 A0, the no-break space. C2 85
        // in the list below is a control character and refused like a tab. Both literals are split
        // because the b after the escape would count as a hex digit.
        for (auto value : {"main", " main", "feature/a b", "v1.0", "caf\xC3\xA9",
                 "a\xC2\xA0"
                 "b"})
            EXPECT_EQ(testing::outcome(validate_git_arg(value, "branch name")), "ok") << value;
        for (auto value : {"", "   ", "\t", "-f", "--force", "a\tb", "a\nb", "a\x7F",
                 "a\xC2\x85"
                 "b",
                 "\x01"})
            EXPECT_EQ(testing::outcome(validate_git_arg(value, "branch name")), "error: Invalid branch name")
                << ::testing::PrintToString(value);
        using namespace std::string_literals;
        // The null must be part of the string, as git receives its arguments null-terminated and
        // would see just "a".
        EXPECT_EQ(testing::outcome(validate_git_arg("a\0b"s, "commit hash")), "error: Invalid commit hash");
    }

    TEST(ShortRefName, DropsLocalAndRemotePrefixes)
    {
        // Local prefixes are dropped first, as often as they repeat, and the remote prefix after
        // them. So "refs/heads/refs/remotes/origin/x" loses both, while
        // "refs/remotes/refs/heads/x" keeps the inner "refs/heads/".
        std::pair<char const*, char const*> const cases[] = {
            {"refs/heads/main", "main"},
            {"refs/remotes/origin/main", "origin/main"},
            {"refs/heads/refs/heads/x", "x"},
            {"refs/heads/refs/remotes/origin/x", "origin/x"},
            {"refs/remotes/refs/heads/x", "refs/heads/x"},
            {"  refs/heads/main\n", "main"},
            {"origin/main", "origin/main"},
            {"HEAD -> main", "HEAD -> main"},
            {"tag: release-1", "tag: release-1"},
        };
        for (auto [name, short_name] : cases)
            EXPECT_EQ(short_ref_name(name), short_name) << name;
    }

} // namespace
} // namespace kestrow
