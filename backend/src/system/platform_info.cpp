/*
 * Gathers facts about the machine and writes them as a JSON object. Only a missing data directory
 * makes the gathering fail; the system name and path separator are constants, and the architecture
 * is fixed at build time on x86-64 and AArch64.
 */
#include "system/platform_info.h"

#include "base/text.h"
#include "core/app_handle.h"
#include "platform/default_shell.h"

#include <sys/utsname.h>

namespace kestrow {

namespace {

    // The processor architecture this program was built for.
    std::string build_arch()
    {
#if defined(__x86_64__)
        return "x86_64";
#elif defined(__aarch64__)
        return "aarch64";
#else
        // The braces zero the struct, so the machine name reads as an empty string if uname fails.
        struct utsname names { };
        ::uname(&names);
        return names.machine;
#endif
    }

} // namespace

void to_json(nlohmann::ordered_json& json, PlatformInfo const& info)
{
    json = {
        {"os", info.os},
        {"arch", info.arch},
        {"appDataDir", info.app_data_dir},
        {"pathSeparator", info.path_separator},
        {"defaultShell", info.default_shell},
    };
}

std::expected<PlatformInfo, std::string> get_platform_info(AppHandle& app)
{
    auto dir = app.data_dir();
    if (!dir)
        return std::unexpected(std::move(dir.error()));
    return PlatformInfo {
        .os = "linux",
        .arch = build_arch(),
        .app_data_dir = utf8_lossy(dir->native()),
        .path_separator = "/",
        .default_shell = utf8_lossy(default_shell()),
    };
}

} // namespace kestrow
