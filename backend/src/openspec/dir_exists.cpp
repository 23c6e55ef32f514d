#include "openspec/dir_exists.h"

#include <filesystem>

namespace kestrow::openspec {

bool dir_exists(std::string path)
{
    // A NUL would cut the path short on its way to the system, which would then answer for another path.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace kestrow::openspec
