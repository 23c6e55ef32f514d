#include "platform/app_dirs.h"

#include <cstdlib>

namespace kestrow {

std::expected<std::filesystem::path, std::string> app_data_dir()
{
    std::filesystem::path base;
    if (char const* data_home = std::getenv("XDG_DATA_HOME"); data_home && data_home[0] == '/') {
        base = data_home;
    } else if (char const* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return std::unexpected("Failed to get app data dir");
    }
    return base / app_identifier;
}

} // namespace kestrow
