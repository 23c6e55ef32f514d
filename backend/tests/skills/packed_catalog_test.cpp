// The build's packer in its plain-folder mode, and a catalogue read from what it packs.
#include "platform/process_runner.h"
#include "skills/skill_catalog.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kestrow {
namespace {

    namespace fs = std::filesystem;
    using testing::write_file;

    // Runs the packing script under Node on the folder, with the blob's path and a cache path
    // beside it. The error side means the process could not be run; a refusal by the script has to
    // be looked for with succeeded().
    std::expected<ProcessOutput, std::string> pack(fs::path const& folder, fs::path const& blob)
    {
        return run_process({.argv = {KESTROW_NODE_PATH, KESTROW_EMBED_ASSETS_SCRIPT, "--folder",
                                folder.string(), blob.string(), (blob.parent_path() / "cache").string()}});
    }

    // Goes the whole way round: a folder on disk is packed, the blob is loaded as assets, and the
    // catalogue read from them has to give back the same paths, bytes and execute bits.
    TEST(PackedCatalog, KeepsFilesFoldersAndExecuteBits)
    {
        testing::TempDir temp;
        write_file(temp / "skills/tool/SKILL.md", "---\nname: Tool\ndescription: Runs a script.\n---\n");
        write_file(temp / "skills/tool/bin/run.sh", "#!/bin/sh\n");
        ::chmod((temp / "skills/tool/bin/run.sh").c_str(), 0700);
        write_file(temp / "skills/tool/docs/deep/note.md", "note\n");
        // This skill has no --- block, so its name comes from a key in the plain opening lines.
        write_file(temp / "skills/tool-kit/SKILL.md", "name: Kit\n");
        // A file directly beside the skill folders must not be listed as a skill.
        write_file(temp / "skills/README.md", "not a skill\n");
        auto packed = pack(temp / "skills", temp / "skills.bin");
        ASSERT_TRUE(packed && packed->succeeded()) << (packed ? packed->err : packed.error());

        auto blob = testing::read_file(temp / "skills.bin");
        auto assets
            = EmbeddedAssets::from_blob({reinterpret_cast<unsigned char const*>(blob.data()), blob.size()});
        ASSERT_TRUE(assets) << assets.error();
        SkillCatalog catalog(*assets);
        auto skills = catalog.skills();
        ASSERT_TRUE(skills) << skills.error();
        ASSERT_EQ(skills->size(), 2u);
        // "tool" before "tool-kit", although "/tool-kit/" sorts before "/tool/" as a whole path.
        EXPECT_EQ((*skills)[0].id, "tool");
        EXPECT_EQ((*skills)[0].description, "Runs a script.");
        EXPECT_EQ((*skills)[1].name, "Kit");

        auto tool = catalog.read_skill("tool");
        ASSERT_TRUE(tool) << tool.error();
        // A packed catalogue knows only the execute bit: its copies get ordinary modes.
        EXPECT_EQ(tool->modes, ModeSource::Ordinary);
        std::vector<std::pair<std::string, mode_t>> folders;
        for (auto const& folder : tool->folders)
            folders.emplace_back(folder.path, folder.mode);
        // Paths are relative to the skill's folder, which is not listed itself. The nested
        // docs/deep has its own entry after its parent.
        EXPECT_EQ(folders,
            (std::vector<std::pair<std::string, mode_t>> {
                {"bin", 0777}, {"docs", 0777}, {"docs/deep", 0777}}));
        std::vector<std::tuple<std::string, std::string, mode_t>> files;
        for (auto const& file : tool->files)
            files.emplace_back(file.path, file.bytes, file.mode);
        // run.sh was 0700 on disk and comes back as 0755: the execute bit survives, the exact mode
        // does not.
        EXPECT_EQ(files,
            (std::vector<std::tuple<std::string, std::string, mode_t>> {
                {"SKILL.md", "---\nname: Tool\ndescription: Runs a script.\n---\n", 0644},
                {"bin/run.sh", "#!/bin/sh\n", 0755},
                {"docs/deep/note.md", "note\n", 0644},
            }));
        // The name exists in the catalogue's root but is a file, so reading it as a skill is
        // refused.
        EXPECT_EQ(catalog.read_skill("README.md").error(), "Selected skill is invalid");
    }

    TEST(PackedCatalog, RefusesWhatAFolderOfFilesCannotCarry)
    {
        // Each entry makes one thing at the given path that is neither a folder nor a regular
        // file, inside an otherwise valid skill.
        std::pair<std::string_view, std::function<void(fs::path const&)>> const cases[] = {
            {"a link", [](fs::path const& at) { fs::create_symlink("SKILL.md", at); }},
            {"a FIFO", [](fs::path const& at) { ::mkfifo(at.c_str(), 0644); }},
        };
        for (auto const& [label, make] : cases) {
            SCOPED_TRACE(label);
            testing::TempDir temp;
            write_file(temp / "skills/tool/SKILL.md", "name: Tool\n");
            make(temp / "skills/tool/odd");
            auto packed = pack(temp / "skills", temp / "skills.bin");
            // The script has to run and then fail by itself; a process that could not be run would
            // prove nothing about the refusal.
            ASSERT_TRUE(packed);
            EXPECT_FALSE(packed->succeeded());
            EXPECT_NE(packed->err.find("neither a folder nor a regular file"), std::string::npos)
                << packed->err;
            // A refused folder leaves no blob behind that could be taken for a finished one.
            EXPECT_FALSE(fs::exists(temp / "skills.bin"));
        }
    }

} // namespace
} // namespace kestrow
