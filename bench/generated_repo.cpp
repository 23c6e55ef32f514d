/*
 * Builds a temporary git repository of small TypeScript files for the benchmarks and deletes it on
 * destruction. The constructor writes the files, adds an ignored node_modules folder and commits;
 * the other methods then leave uncommitted changes on top. It also switches off the system and
 * global git configuration for the whole process, so later git runs do not depend on the machine's
 * settings.
 */
#include "generated_repo.h"

#include "harness.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>

namespace kestrow::bench {

namespace {

    constexpr int files_per_folder = 100;

    // Index 12345 becomes src/module123/file045.ts.
    std::filesystem::path source_file(std::filesystem::path const& root, int index)
    {
        return root
            / fmt::format("src/module{:03}/file{:03}.ts", index / files_per_folder, index % files_per_folder);
    }

    void write(std::filesystem::path const& path, std::string const& content)
    {
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the content is written
        // before git reads the file.
        std::ofstream(path, std::ios::binary) << content;
    }

    std::string source_text(int index, std::string const& marker)
    {
        std::string text;
        for (int line = 0; line < 20; ++line)
            text += fmt::format(
                "export const value{}_{} = {}; // {}\n", index, line, line, line == 10 ? marker : "");
        return text;
    }

    void commit(std::filesystem::path const& root, std::string const& message)
    {
        run_tool({"git", "add", "-A"}, root);
        // The identity is given here because the constructor disables the configuration it would
        // normally come from.
        run_tool({"git", "-c", "user.name=Bench", "-c", "user.email=bench@example.com", "commit", "-q", "-m",
                     message},
            root);
    }

} // namespace

GeneratedRepo::GeneratedRepo(int file_count)
{
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("GIT_CONFIG_GLOBAL", "/dev/null", 1);
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrow-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer.
    m_root = ::mkdtemp(pattern.data());
    for (int index = 0; index < file_count; ++index)
        write(source_file(m_root, index), source_text(index, "first"));
    for (int index = 0; index < 500; ++index)
        write(m_root / fmt::format("node_modules/package{:03}/index.js", index), "module.exports = {};\n");
    run_tool({"git", "init", "-q", "-b", "main"}, m_root);
    // Kept out of the work tree so the walks and find see exactly the generated source files.
    write(m_root / ".git/info/exclude", "node_modules/\n");
    // The exclude file has to exist by now, or git add -A would commit node_modules too.
    commit(m_root, "first");
}

GeneratedRepo::~GeneratedRepo()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void GeneratedRepo::change_files(int count)
{
    // A count above the constructor's file count would create new files instead of changing
    // committed ones.
    for (int index = 0; index < count; ++index)
        write(source_file(m_root, index), source_text(index, "changed") + "export const added = true;\n");
}

void GeneratedRepo::add_changed_file(std::filesystem::path const& relative_path, std::size_t size)
{
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += fmt::format(
            "export const large{} = {}; // a line of a large generated source file\n", line, line);
    text.resize(size);
    write(m_root / relative_path, text);
    // This stages the whole work tree, so changes made earlier by change_files would be committed
    // as well.
    commit(m_root, "large file");
    // Seven bytes replace seven, so the size stays the same and the file differs from its commit
    // in the middle.
    text.replace(size / 2, 7, "changed");
    write(m_root / relative_path, text);
}

} // namespace kestrow::bench
