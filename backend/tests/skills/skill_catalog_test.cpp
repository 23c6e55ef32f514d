/*
 * Checks which skills the app offers and where they come from: a resource folder's catalogue where
 * there is one, otherwise the skills packed into the program. Most tests build a resource folder,
 * wrap it in a ResourceApp and pass that to skills_catalog and install_project_skill. The last one
 * runs the command driver as a separate process, because it has to hide the source tree from it.
 */
#include "platform/process_runner.h"
#include "skills/skill_catalog.h"
#include "skills/skill_commands.h"
#include "support/driver.h"
#include "support/folder_tree.h"
#include "support/resource_app.h"
#include "support/temp_dir.h"
#include "tools/headless_app.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    namespace fs = std::filesystem;
    using testing::write_file;

    std::vector<std::string> ids_of(std::vector<SkillInfo> const& skills)
    {
        std::vector<std::string> ids;
        for (auto const& skill : skills)
            ids.push_back(skill.id);
        return ids;
    }

    // Turns a listing into one string, such as { "a", "b" }, {} for none, or "error: " and the
    // text, so a table can expect any of them.
    std::string listed(std::expected<std::vector<SkillInfo>, std::string> const& skills)
    {
        if (!skills)
            return "error: " + skills.error();
        return ::testing::PrintToString(ids_of(*skills));
    }

    // Resolved before main runs, and fs::canonical throws if the folder is missing, so without the
    // source tree's skills no test in this program starts.
    fs::path const source_skills = fs::canonical(KESTROW_SKILLS_DIR);

    TEST(SkillCatalog, ListsTheResourceFoldersSkillsInByteOrder)
    {
        testing::TempDir temp;
        auto catalog = temp / "resources" / "skills";
        write_file(catalog / "beta" / "SKILL.md", "---\nname: Beta\ndescription: Second\n---\n");
        write_file(catalog / "Zeta" / "SKILL.md", "---\nname: Zeta\n---\n");
        // With no keys to read, the skill is listed under its folder's name with an empty
        // description.
        write_file(catalog / "alpha" / "SKILL.md", "Plain text without keys.\n");
        write_file(catalog / "no-skill-file" / "README.md", "not a skill\n");
        write_file(catalog / "plain-file", "not a folder\n");
        fs::create_directories(catalog / "linked-skill-file");
        // A SKILL.md that is itself a link does not make its folder a skill, even though the
        // target is a valid file in the same catalogue.
        fs::create_symlink("../alpha/SKILL.md", catalog / "linked-skill-file" / "SKILL.md");
        fs::create_directory_symlink("beta", catalog / "inner-link");
        write_file(temp / "outside" / "SKILL.md", "---\nname: Outside\n---\n");
        fs::create_directory_symlink(temp / "outside", catalog / "outer-link");
        write_file(temp / "project" / ".keep", "");
        testing::ResourceApp app(temp / "resources");

        auto skills = skills_catalog(app);
        ASSERT_TRUE(skills) << skills.error();
        // Byte order puts capitals first: "Z" is 5A and "a" is 61. outer-link is listed although
        // installing it is refused below.
        EXPECT_EQ(ids_of(*skills),
            (std::vector<std::string> {"Zeta", "alpha", "beta", "inner-link", "outer-link"}));
        EXPECT_EQ((*skills)[1].name, "alpha");
        EXPECT_EQ((*skills)[1].description, "");
        EXPECT_EQ((*skills)[2].name, "Beta");
        EXPECT_EQ((*skills)[2].description, "Second");
        // The id is the link's own name, while the name is read from the SKILL.md of beta, where
        // the link leads.
        EXPECT_EQ((*skills)[3].name, "Beta");

        // A link to a skill inside the catalogue installs its target; one leading outside is refused.
        auto project = (temp / "project").string();
        auto inner = install_project_skill(app, project, "inner-link");
        ASSERT_TRUE(inner) << inner.error();
        EXPECT_EQ(testing::read_file(temp / "project/.claude/skills/inner-link/SKILL.md"),
            testing::read_file(catalog / "beta" / "SKILL.md"));
        auto outer = install_project_skill(app, project, "outer-link");
        ASSERT_FALSE(outer);
        EXPECT_EQ(outer.error(), "Selected skill is invalid");
    }

    TEST(SkillCatalog, AnswersWhatTheResourceFolderHolds)
    {
        struct Case {
            std::string_view label;
            std::vector<std::pair<std::string, std::string>> files;
            std::string skills;
            std::string install;
        };
        // An existing but empty skills folder counts as a catalogue, so the packed skills do not
        // stand in for it. In the second case E9 before a line feed is invalid UTF-8, and that one
        // file makes even the installation of the valid "good" fail.
        Case const cases[] = {
            {"an empty catalogue", {}, "{}", "error: Selected skill was not found in the built-in catalog"},
            {"a Latin-1 SKILL.md fails both commands",
                {{"good/SKILL.md", "name: Good\n"}, {"latin/SKILL.md", "name: Caf\xe9\n"}},
                "error: stream did not contain valid UTF-8", "error: stream did not contain valid UTF-8"},
        };
        for (auto const& c : cases) {
            SCOPED_TRACE(c.label);
            testing::TempDir temp;
            fs::create_directories(temp / "resources" / "skills");
            for (auto const& [path, content] : c.files)
                write_file(temp / "resources" / "skills" / path, content);
            fs::create_directory(temp / "project");
            testing::ResourceApp app(temp / "resources");
            EXPECT_EQ(listed(skills_catalog(app)), c.skills);
            auto installed = install_project_skill(app, (temp / "project").string(), "good");
            EXPECT_EQ(installed ? "ok" : "error: " + installed.error(), c.install);
        }
    }

    // The skills the source tree ships, packed into the program: what the app offers when no resource folder
    // holds a catalogue.
    TEST(SkillCatalog, ShipsTheSourceTreesSkillsInsideTheProgram)
    {
        testing::TempDir temp;
        // Runs once with no resource folder at all and once with one that has no skills folder in
        // it; both have to fall back to the packed skills.
        for (auto const& resources : {std::optional<fs::path>(), std::optional(temp.path())}) {
            testing::ResourceApp app(resources);
            auto skills = skills_catalog(app);
            ASSERT_TRUE(skills) << skills.error();
            EXPECT_EQ(ids_of(*skills),
                (std::vector<std::string> {
                    "commit-message", "debug-failure", "review-changes", "write-tests"}));
            for (auto const& skill : *skills) {
                // A skill without a name key would show its id as its name, so a difference proves
                // that the name was read from SKILL.md.
                EXPECT_NE(skill.name, skill.id) << skill.id;
                EXPECT_FALSE(skill.description.empty()) << skill.id;
            }
        }

        auto catalog = SkillCatalog::locate(HeadlessApp());
        ASSERT_TRUE(catalog) << catalog.error();
        for (auto const& id : {"commit-message", "debug-failure", "review-changes", "write-tests"}) {
            auto skill = catalog->read_skill(id);
            ASSERT_TRUE(skill) << skill.error();
            // Rebuilt in the form folder_tree gives, so the two maps compare directly: "dir" for a
            // folder, "x " or "- " before a file's bytes, depending on whether any execute bit is
            // set.
            std::map<std::string, std::string> packed;
            for (auto const& folder : skill->folders)
                packed[folder.path] = "dir";
            for (auto const& file : skill->files)
                packed[file.path] = ((file.mode & 0111) != 0 ? "x " : "- ") + file.bytes;
            EXPECT_EQ(packed, testing::folder_tree(source_skills / id)) << id;
        }
        auto review = catalog->read_skill("review-changes");
        ASSERT_EQ(review->folders.size(), 1u);
        EXPECT_EQ(review->folders[0].path, "checklist");
    }

    // The driver's catalogue with the source tree's skills folder out of sight: a program that was moved or
    // installed elsewhere still has its skills.
    TEST(SkillCatalog, NeedsNoSourceTreeAtRunTime)
    {
        // An empty tmpfs mounted over the folder hides what it holds. This has to run in a private
        // mount namespace, or the folder would vanish for every process on the machine.
        std::string const hide = "mount -t tmpfs tmpfs '" + source_skills.string() + "'";
        // Tries the mount alone first. Some kernels and containers forbid unprivileged namespaces,
        // and there the test is skipped rather than failed.
        auto probe = run_process({.argv = {"unshare", "-rm", "/bin/sh", "-c", hide}});
        if (!probe || !probe->succeeded())
            GTEST_SKIP() << "no private mount namespace here: " << (probe ? probe->err : probe.error());

        testing::TempDir temp;
        fs::create_directory(temp / "project");
        auto project = fs::canonical(temp / "project").string();
        // The setup mounts the tmpfs and then checks that the folder lists as empty, so a mount
        // without effect cannot let the test pass. unshare gives the driver its own user and mount
        // namespaces, with the user mapped to root so that it may mount.
        auto replies = testing::drive(temp.path(),
            {testing::request("skills_catalog"),
                testing::request(
                    "install_project_skill", {{"rootPath", project}, {"skillId", "review-changes"}})},
            {.environment = {{"XDG_DATA_HOME", (temp / "data").string()}},
                .setup = hide + " && test -z \"$(ls -A '" + source_skills.string() + "')\"",
                .launcher = {"unshare", "-rm"}});
        ASSERT_EQ(replies.size(), 2u);
        ASSERT_TRUE(replies[0]["ok"]) << replies[0];
        EXPECT_EQ(replies[0]["value"].size(), 4u);
        ASSERT_TRUE(replies[1]["ok"]) << replies[1];
        // The test process is outside that namespace and still sees the real folder, so the
        // installed copy can be compared with it.
        EXPECT_EQ(testing::folder_tree(temp / "project/.claude/skills/review-changes"),
            testing::folder_tree(source_skills / "review-changes"));
    }

} // namespace
} // namespace kestrow
