/*
 * Checks each candidate folder on disk in order, falling through whenever one is unusable.
 */
#include "terminal/shell_working_dir.h"

#include <cstdlib>

namespace kestrow::terminal {

namespace {

    bool is_directory(std::filesystem::path const& path)
    {
        std::error_code error;
        return !path.empty() && std::filesystem::is_directory(path, error);
    }

} // namespace

std::filesystem::path shell_working_dir(std::optional<std::string> const& cwd)
{
    // The system would cut the path at an embedded NUL and test another folder.
    if (cwd && cwd->find('\0') == std::string::npos && is_directory(*cwd))
        return *cwd;
    if (char const* home = std::getenv("HOME"); home && is_directory(home))
        return home;
    return {};
}

} // namespace kestrow::terminal
