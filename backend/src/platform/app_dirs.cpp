/*
 * Works out the application's per-user folders from the environment. The four public functions
 * differ only in the variable, the fallback and the error text they pass to per_user_dir. Paths
 * are only computed: no folder is created or checked for existence.
 */
#include "platform/app_dirs.h"

#include <cstdlib>

namespace kestrow {

namespace {

    // `variable` when it names an absolute folder, else `fallback` below $HOME, then the identifier.
    std::expected<std::filesystem::path, std::string> per_user_dir(
        char const* variable, std::string_view fallback, std::string_view error)
    {
        std::filesystem::path base;
        // An empty or relative value counts as unset. With XDG_DATA_HOME=data and HOME=/home/u the
        // data folder is /home/u/.local/share/com.kestrow.app.
        if (char const* value = std::getenv(variable); value && value[0] == '/') {
            base = value;
        } else if (char const* home = std::getenv("HOME"); home && home[0] == '/') {
            // `fallback` must be relative, since appending an absolute path would replace the home
            // folder.
            base = std::filesystem::path(home) / fallback;
        } else {
            return std::unexpected(std::string(error));
        }
        return base / app_identifier;
    }

} // namespace

std::expected<std::filesystem::path, std::string> app_data_dir()
{
    return per_user_dir("XDG_DATA_HOME", ".local/share", "Failed to get app data dir");
}

std::expected<std::filesystem::path, std::string> app_config_dir()
{
    return per_user_dir("XDG_CONFIG_HOME", ".config", "Failed to get app config dir");
}

std::expected<std::filesystem::path, std::string> app_state_dir()
{
    return per_user_dir("XDG_STATE_HOME", ".local/state", "Failed to get app state dir");
}

std::expected<std::filesystem::path, std::string> app_cache_dir()
{
    return per_user_dir("XDG_CACHE_HOME", ".cache", "Failed to get app cache dir");
}

} // namespace kestrow
