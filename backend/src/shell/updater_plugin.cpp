#include "shell/updater_plugin.h"

#include "config/updater_settings.h"
#include "shell/shell.h"

#include <fmt/format.h>

namespace kestrow {

std::expected<void, std::string> register_updater_plugin(Shell& shell)
{
    auto settings = read_updater_settings(shell.context().plugin_settings);
    if (!settings)
        return std::unexpected(fmt::format("failed to initialize plugin `updater`: {}", settings.error()));
    shell.set_updater(std::move(*settings));
    return {};
}

} // namespace kestrow
