// Relative paths from the page joined below a project root: an accepted path never leads out of the root,
// lexically or through the links in the root's own tree.

#include "project_files/paths.h"
#include "project_files/project_root.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// A scratch folder holding the project root and a sibling outside it.
fs::path scratch;
fs::path root;

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void remove_scratch()
{
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

// A root whose links point inside it, out of it, at themselves and up through "..".
void make_root()
{
    std::string pattern = (fs::temp_directory_path() / "kestrow-fuzz-XXXXXX").string();
    scratch = fs::canonical(::mkdtemp(pattern.data()));
    std::atexit(remove_scratch);
    root = scratch / "root";
    fs::create_directories(root / "inner");
    fs::create_directories(scratch / "outside");
    std::ofstream(root / "inner" / "file.txt") << "inside";
    fs::create_directory_symlink("inner", root / "same");
    fs::create_directory_symlink("../outside", root / "out");
    fs::create_directory_symlink(scratch / "outside", root / "absolute-out");
    fs::create_directory_symlink("..", root / "inner" / "up");
    fs::create_symlink("loop", root / "loop");
    fs::create_symlink("../../outside/missing", root / "inner" / "dangling-out");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view relative(reinterpret_cast<char const*>(data), size);
    auto joined = kestrow::resolve_project_file(root, relative);
    if (!joined)
        return 0;
    check(kestrow::path_below(root, joined->lexically_normal()).has_value());
    for (auto const& part : *joined)
        check(part != "..");
    std::error_code error;
    auto reached = fs::weakly_canonical(*joined, error);
    check(error || kestrow::path_below(root, reached).has_value());
    return 0;
}
