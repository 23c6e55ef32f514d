/*
 * Installs skills from a catalogue into throwaway projects and checks the answer, the files and
 * modes that result, and that nothing is written through links that lead outside the project. The
 * SkillInstall fixture builds a catalogue on disk, while other tests use the skills packed into
 * the program. Umask and thread capabilities are changed through scoped objects, because they
 * would otherwise carry over into later tests. The last test needs a file size limit, so it sends
 * its requests to the driver process instead of calling the functions.
 */
#include "skills/skill_commands.h"
#include "support/driver.h"
#include "support/folder_tree.h"
#include "support/resource_app.h"
#include "support/temp_dir.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kestrow {
namespace {

    namespace fs = std::filesystem;
    using testing::folder_tree;
    using testing::write_file;

    using Tree = std::map<std::string, std::string>;

    // Gives "error: " and the text, or the installed ids in gtest's notation, such as installed {
    // "mine", "tidy" }, so one string covers both outcomes.
    std::string answer_text(std::expected<SkillInstallResult, std::string> const& answer)
    {
        if (!answer)
            return "error: " + answer.error();
        return "installed " + ::testing::PrintToString(answer->installed_skill_ids);
    }

    // Uses lstat, so a link would show its own mode and not its target's. The mask 07777 keeps the
    // setuid, setgid and sticky bits, so a copy that wrongly kept one is noticed.
    unsigned mode_of(fs::path const& path)
    {
        struct stat info { };
        ::lstat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    // Sets the umask for one test, so the modes of what is made can be told exactly.
    class ScopedUmask {
    public:
        // umask returns the mask it replaces, which is kept for the destructor. The mask belongs
        // to the whole process, so nested objects must end in reverse order, as scopes ensure.
        explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) { }
        ~ScopedUmask() { ::umask(m_old); }
        // A copy would put the old mask back a second time, possibly while a later one is meant to
        // hold.
        ScopedUmask(ScopedUmask const&) = delete;
        ScopedUmask& operator=(ScopedUmask const&) = delete;

    private:
        mode_t m_old;
    };

    // A catalogue in a resource folder with "tidy" (a nested folder, a script, links and a FIFO) and "other",
    // beside a folder outside every project.
    class SkillInstall : public ::testing::Test {
    protected:
        // The members are set up before this body runs, so the files here are made under umask
        // 022: plain files get 0644 and folders 0755.
        SkillInstall()
        {
            auto tidy = catalog() / "tidy";
            write_file(tidy / "SKILL.md", "---\nname: Tidy\ndescription: Tidies up.\n---\nSteps.\n");
            write_file(tidy / "notes" / "deep" / "guide.md", "A guide.\n");
            write_file(tidy / "run.sh", "#!/bin/sh\necho tidy\n");
            ::chmod((tidy / "run.sh").c_str(), 0700);
            fs::create_symlink("SKILL.md", tidy / "link-to-file");
            fs::create_directory_symlink("notes", tidy / "link-to-folder");
            ::mkfifo((tidy / "pipe").c_str(), 0644);
            write_file(catalog() / "other" / "SKILL.md", "name: Other\n");
            // Starts out empty, so a test can tell from its contents whether anything was written
            // through a link.
            fs::create_directories(outside());
        }

        fs::path catalog() const { return m_temp / "resources" / "skills"; }
        fs::path outside() const { return m_temp / "outside"; }
        // Gives a path without making the folder; each test creates the project itself.
        fs::path project(std::string_view name) const { return m_temp / "projects" / name; }

    private:
        // Declaration order matters: the umask is set before the folder is made, and m_app below
        // is built from m_temp. Destruction runs the other way, so the umask is restored last.
        ScopedUmask m_umask {022};
        testing::TempDir m_temp;

    protected:
        // The resources folder does not exist yet when this is built; the constructor's body fills
        // it afterwards.
        testing::ResourceApp m_app {m_temp / "resources"};
    };

    // What a complete copy of "tidy" looks like: links and the FIFO are left behind.
    Tree const tidy_copy = {
        {"SKILL.md", "- ---\nname: Tidy\ndescription: Tidies up.\n---\nSteps.\n"},
        {"notes", "dir"},
        {"notes/deep", "dir"},
        {"notes/deep/guide.md", "- A guide.\n"},
        {"run.sh", "x #!/bin/sh\necho tidy\n"},
    };

    TEST_F(SkillInstall, CopiesASkillIntoTheProjectOrLeavesWhatIsThere)
    {
        struct Case {
            std::string_view label;
            std::string skill_id;
            // Prepares the project (and the folder outside it).
            std::function<void(fs::path const& project, fs::path const& outside)> setup;
            std::string answer;
            // What the project's .claude/skills holds afterwards.
            Tree skills;
        };
        // Moves a tree one level down: with "tidy", the entry "run.sh" becomes "tidy/run.sh", and
        // "tidy" itself is added as a folder.
        auto with_prefix = [](std::string const& prefix, Tree const& tree) {
            Tree prefixed {{prefix, "dir"}};
            for (auto const& [path, shown] : tree)
                prefixed[prefix + "/" + path] = shown;
            return prefixed;
        };
        auto nothing = [](fs::path const&, fs::path const&) {};
        std::string const not_found = "error: Selected skill was not found in the built-in catalog";
        std::string const not_folder = "error: Skill destination exists but is not a folder";
        std::string const outside_root = "error: Path is outside the project root";

        // The ids at the end must not reach the file system as paths. The explicit length 5 keeps
        // the NUL in the id; without it the string would be plain "tidy" and the installation
        // would succeed.
        Case const cases[] = {
            {"a project without .claude", "tidy", nothing, R"(installed { "tidy" })",
                with_prefix("tidy", tidy_copy)},
            {"an existing copy stays as it is", "tidy",
                [](auto const& project, auto const&) {
                    // The folder holds this one file, and the expected tree stays that small: an
                    // existing skill is neither overwritten nor topped up with missing files.
                    write_file(project / ".claude/skills/tidy/SKILL.md", "my own edit\n");
                },
                R"(installed { "tidy" })", {{"tidy", "dir"}, {"tidy/SKILL.md", "- my own edit\n"}}},
            {"a foreign folder is listed beside it", "tidy",
                [](auto const& project, auto const&) {
                    fs::create_directories(project / ".claude/skills/mine");
                },
                R"(installed { "mine", "tidy" })",
                [&] {
                    // A lambda called on the spot, since the expected tree needs one entry more
                    // than with_prefix gives.
                    auto tree = with_prefix("tidy", tidy_copy);
                    tree["mine"] = "dir";
                    return tree;
                }()},
            {"a link to a folder inside the project is the skill", "tidy",
                [](auto const& project, auto const&) {
                    fs::create_directories(project / "elsewhere");
                    fs::create_directories(project / ".claude/skills");
                    // The target is relative to the link's own folder, so two steps up from
                    // .claude/skills is the project. The expected tree shows the link alone: it is
                    // kept, and nothing is copied in its place.
                    fs::create_directory_symlink("../../elsewhere", project / ".claude/skills/tidy");
                },
                R"(installed { "tidy" })", {{"tidy", "-> ../../elsewhere"}}},
            {"a file in the way", "tidy",
                [](auto const& project, auto const&) {
                    write_file(project / ".claude/skills/tidy", "file\n");
                },
                not_folder, {{"tidy", "- file\n"}}},
            {"a dangling link in the way", "tidy",
                [](auto const& project, auto const&) {
                    fs::create_directories(project / ".claude/skills");
                    // A check that follows links would find nothing here and take the name as
                    // free; the link still has to count as being in the way.
                    fs::create_symlink("missing", project / ".claude/skills/tidy");
                },
                not_folder, {{"tidy", "-> missing"}}},
            {"a link to a file in the way", "tidy",
                [](auto const& project, auto const&) {
                    write_file(project / ".claude/skills/file", "file\n");
                    fs::create_symlink("file", project / ".claude/skills/tidy");
                },
                not_folder, {{"file", "- file\n"}, {"tidy", "-> file"}}},
            {".claude leading outside", "tidy",
                [](auto const& project, auto const& outside) {
                    fs::create_directories(project);
                    // outside is empty, so .claude/skills does not exist through this link;
                    // creating it would write outside the project.
                    fs::create_directory_symlink(outside, project / ".claude");
                },
                outside_root, {}},
            {".claude/skills leading outside", "tidy",
                [](auto const& project, auto const& outside) {
                    fs::create_directories(project / ".claude");
                    fs::create_directory_symlink(outside, project / ".claude/skills");
                },
                outside_root, {}},
            {"a path for an id", "../x", nothing, not_found, {}},
            {"a nested id", "a/b", nothing, not_found, {}},
            {"an empty id", "", nothing, not_found, {}},
            {"the parent folder", "..", nothing, not_found, {}},
            {"an id with NUL", std::string("tidy\0", 5), nothing, not_found, {}},
            {"another case", "Tidy", nothing, not_found, {}},
        };
        int index = 0;
        for (auto const& c : cases) {
            SCOPED_TRACE(c.label);
            // Each case gets its own project, numbered from 0, so nothing carries over. The
            // outside folder is shared by all of them and has to stay empty throughout.
            auto root = project(std::to_string(index++));
            fs::create_directories(root);
            c.setup(root, outside());

            auto answer = install_project_skill(m_app, root.string(), c.skill_id);
            EXPECT_EQ(answer_text(answer), c.answer);
            std::error_code error;
            // is_directory follows links, so a .claude/skills that is a link is ruled out
            // separately and shows as an empty tree. The error_code overload answers false instead
            // of throwing.
            auto skills
                = fs::is_directory(root / ".claude/skills", error) && !fs::is_symlink(root / ".claude/skills")
                ? folder_tree(root / ".claude/skills")
                : Tree {};
            EXPECT_EQ(skills, c.skills);
            // Nothing but the skills folder is left in .claude: no staging folder.
            if (fs::is_directory(root / ".claude") && !fs::is_symlink(root / ".claude")) {
                for (auto const& entry : fs::directory_iterator(root / ".claude"))
                    EXPECT_EQ(entry.path().filename(), "skills");
            }
            // Catches a write that went through one of the links even where the answer was the
            // right error.
            EXPECT_TRUE(fs::is_empty(outside()));
        }
    }

    // A packed catalogue records only execute bits, so its copies get what any tool would make in a project.
    TEST(SkillInstallModes, GivesAPackedCatalogueOrdinaryModes)
    {
        // Masks the packed modes to values that 022 would not give: 0777 without 027 is 0750, and
        // 0644 without 027 is 0640.
        ScopedUmask umask(027);
        testing::TempDir temp;
        testing::ResourceApp app(std::nullopt);
        auto root = temp / "project";
        fs::create_directories(root);
        auto answer = install_project_skill(app, root.string(), "review-changes");
        ASSERT_TRUE(answer) << answer.error();
        auto skill = root / ".claude/skills/review-changes";
        // The .claude folders made on the way are checked too, not just the skill's own.
        for (auto const& folder : {root / ".claude", root / ".claude/skills", skill, skill / "checklist"})
            EXPECT_EQ(mode_of(folder), 0750u) << folder;
        EXPECT_EQ(mode_of(skill / "SKILL.md"), 0640u);
        EXPECT_EQ(mode_of(skill / "checklist/review-checklist.md"), 0640u);
    }

    // Takes from the calling thread, for its lifetime, root's power to pass over permission checks, so that a
    // test run as root meets them as the app run by its user does. Capabilities belong to each thread: the
    // rest of the process keeps them.
    class OwnersPermissionsOnly {
    public:
        // Reads the thread's capabilities, clears two of them in a copy and applies the copy. If
        // either call fails, m_reduced_now stays false and the destructor changes nothing.
        OwnersPermissionsOnly()
        {
            if (::syscall(SYS_capget, &m_header, m_saved) != 0)
                return;
            std::memcpy(m_reduced, m_saved, sizeof m_saved);
            // Version 3 keeps the capabilities in 32-bit words, so the quotient picks the word and
            // the remainder the bit: CAP_DAC_OVERRIDE is 1, which is bit 1 of word 0. The
            // permitted set is left as it is, because an effective capability can be raised again
            // only from there.
            for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                m_reduced[capability / 32].effective &= ~(1u << (capability % 32));
            // For a thread that does not hold these capabilities this changes nothing, so the
            // class also works for an ordinary user.
            m_reduced_now = ::syscall(SYS_capset, &m_header, m_reduced) == 0;
        }
        ~OwnersPermissionsOnly()
        {
            if (m_reduced_now)
                ::syscall(SYS_capset, &m_header, m_saved);
        }
        // A second object with the same saved state would restore the capabilities too early.
        OwnersPermissionsOnly(OwnersPermissionsOnly const&) = delete;
        OwnersPermissionsOnly& operator=(OwnersPermissionsOnly const&) = delete;

    private:
        // The pid 0 stands for the calling thread.
        __user_cap_header_struct m_header {_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3] {};
        __user_cap_data_struct m_reduced[_LINUX_CAPABILITY_U32S_3] {};
        bool m_reduced_now = false;
    };

    // A catalogue folder's copy keeps each folder's and file's permission bits whatever the umask: a private
    // file stays private, a folder its owner may not write is filled all the same, and setuid, setgid and
    // sticky bits stay behind.
    TEST_F(SkillInstall, KeepsTheCatalogueFoldersModes)
    {
        struct Entry {
            // A folder's path ends with "/"; "" is the skill's folder itself.
            std::string path;
            mode_t in_catalogue;
            mode_t installed;
        };
        // The order matters: a folder stands before what it holds, and the loop that sets the
        // modes relies on this by going backwards. locked/ lacks the owner's write bit yet has
        // contents, so a copy that set the folder's mode before filling it would fail.
        Entry const entries[] = {
            {"", 0750, 0750},
            {"SKILL.md", 0600, 0600},
            {"read-only.md", 0444, 0444},
            {"tool.sh", 0750, 0750},
            {"setuid.sh", 04755, 0755},
            {"private/", 0700, 0700},
            {"private/key", 0640, 0640},
            {"locked/", 0500, 0500},
            {"locked/deep/", 0555, 0555},
            {"locked/deep/inside.md", 0664, 0664},
            {"shared/", 03777, 0777},
        };
        auto source = catalog() / "modes";
        for (auto const& entry : entries) {
            if (entry.path.empty() || entry.path.ends_with('/'))
                fs::create_directories(source / entry.path);
            else
                write_file(source / entry.path, "---\nname: Modes\n---\n");
        }
        // What a folder holds gets its mode first: a folder's own mode may forbid writing into it.
        for (auto entry = std::rbegin(entries); entry != std::rend(entries); ++entry)
            ASSERT_EQ(::chmod((source / entry->path).c_str(), entry->in_catalogue), 0) << entry->path;
        auto root = project("modes");
        auto skill = root / ".claude/skills/modes";
        fs::create_directories(root);

        {
            // A copy that left its modes to this umask would show: tool.sh would end up as 0700
            // instead of 0750.
            ScopedUmask umask(077);
            // Without this, root could write into locked/ whatever its mode, and the test would
            // pass without proving anything. The block ends both changes before the results are
            // checked.
            OwnersPermissionsOnly as_a_user;
            auto answer = install_project_skill(m_app, root.string(), "modes");
            ASSERT_EQ(answer_text(answer), R"(installed { "modes" })");
        }
        for (auto const& entry : entries)
            EXPECT_EQ(mode_of(skill / entry.path), entry.installed) << "'" << entry.path << "'";
        EXPECT_EQ(testing::read_file(skill / "locked/deep/inside.md"), "---\nname: Modes\n---\n");
        // Deleting an entry needs write permission on its folder, so both copies get it back;
        // otherwise an ordinary user could not remove the temporary folder.
        for (auto const& folder : {source, skill}) {
            ::chmod((folder / "locked").c_str(), 0700);
            ::chmod((folder / "locked/deep").c_str(), 0700);
        }
    }

    TEST_F(SkillInstall, ListsTheProjectsSkillFolders)
    {
        struct Case {
            std::string_view label;
            std::function<void(fs::path const& project, fs::path const& outside)> setup;
            std::string answer;
        };
        // A link to a folder counts as a skill folder, while files and links to files are left
        // out. A skills folder that leads outside gives an empty list, not an error; one that
        // leads elsewhere inside the project is read.
        Case const cases[] = {
            {"no .claude", [](auto const&, auto const&) {}, "{}"},
            {"folders, links to folders and files",
                [](auto const& project, auto const&) {
                    auto skills = project / ".claude/skills";
                    fs::create_directories(skills / "beta");
                    fs::create_directories(skills / "Alpha");
                    write_file(skills / "file.md", "not a skill\n");
                    fs::create_directory_symlink("beta", skills / "linked");
                    fs::create_symlink("file.md", skills / "linked-file");
                },
                R"({ "Alpha", "beta", "linked" })"},
            {".claude leading outside",
                [](auto const& project, auto const& outside) {
                    // Gives the outside folder something to find, so an empty answer shows that it
                    // was not read and not merely that it was empty.
                    fs::create_directories(outside / "skills/from-outside");
                    fs::create_directory_symlink(outside, project / ".claude");
                },
                "{}"},
            {".claude/skills leading outside",
                [](auto const& project, auto const& outside) {
                    fs::create_directories(outside / "from-outside");
                    fs::create_directories(project / ".claude");
                    fs::create_directory_symlink(outside, project / ".claude/skills");
                },
                "{}"},
            {".claude/skills leading to a folder inside",
                [](auto const& project, auto const&) {
                    fs::create_directories(project / "shared/kept");
                    fs::create_directories(project / ".claude");
                    // Relative to .claude, so it leads to the project's own shared folder.
                    fs::create_directory_symlink("../shared", project / ".claude/skills");
                },
                R"({ "kept" })"},
        };
        int index = 0;
        for (auto const& c : cases) {
            SCOPED_TRACE(c.label);
            auto root = project("state-" + std::to_string(index++));
            fs::create_directories(root);
            c.setup(root, outside());
            auto state = project_skill_state(root.string());
            ASSERT_TRUE(state) << state.error();
            // The answer names the project by its resolved path, so the expected value is resolved
            // as well.
            EXPECT_EQ(state->root_path, fs::canonical(root).string());
            EXPECT_EQ(::testing::PrintToString(state->installed_skill_ids), c.answer);
        }
        write_file(project("file"), "");
        EXPECT_EQ(project_skill_state(project("file").string()).error(), "Project path is not a directory");
    }

    // Through the command driver: a write that fails halfway leaves neither the skill nor its staging
    // folder, and the next installation copies all of it. A file size limit of 0 fails the first write of any
    // file, also for root.
    TEST(SkillInstallDriver, IsAllOrNothing)
    {
        testing::TempDir temp;
        fs::create_directory(temp / "project");
        // Resolved here because the answers and trees are compared against this one path.
        auto project = fs::canonical(temp / "project");
        // The same request is sent in both runs, so the limit in the setup is what makes the first
        // one fail.
        auto install = testing::request(
            "install_project_skill", {{"rootPath", project.string()}, {"skillId", "review-changes"}});
        std::vector<EnvironmentChange> environment {{"XDG_DATA_HOME", (temp / "data").string()}};

        // Going over the limit raises SIGXFSZ, which would end the driver. The empty trap ignores
        // it, and started programs inherit that, so the write fails with EFBIG (27) instead. The
        // second request goes to the same driver and shows the state after the failure.
        auto failed = testing::drive(temp.path(),
            {install, testing::request("project_skill_state", {{"rootPath", project.string()}})},
            {.environment = environment, .setup = "umask 022; trap '' XFSZ; ulimit -f 0"});
        ASSERT_EQ(failed.size(), 2u);
        EXPECT_EQ(failed[0], nlohmann::json({{"ok", false}, {"error", "File too large (os error 27)"}}));
        EXPECT_EQ(failed[1]["value"]["installedSkillIds"], nlohmann::json::array());
        // The two enclosing folders may remain, since they hold nothing; a partly copied skill or
        // a staging folder would appear here as a further entry.
        EXPECT_EQ(folder_tree(project), (Tree {{".claude", "dir"}, {".claude/skills", "dir"}}));

        // Runs on the project as the failure left it, without the limit, so leftovers that block a
        // new attempt would show.
        auto again
            = testing::drive(temp.path(), {install}, {.environment = environment, .setup = "umask 022"});
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0]["value"],
            nlohmann::json({{"skillId", "review-changes"}, {"installed", true},
                {"installedSkillIds", {"review-changes"}}}));
        // The trees compare paths, bytes and execute bits, so a file missing or cut short after
        // the failed run would be noticed.
        EXPECT_EQ(folder_tree(project / ".claude/skills/review-changes"),
            folder_tree(fs::canonical(KESTROW_SKILLS_DIR) / "review-changes"));
    }

} // namespace
} // namespace kestrow
