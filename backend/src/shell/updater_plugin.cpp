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
    // Under WebDriver the tests may point the updater at a release feed of their own.
    if (shell.automated()) {
        if (auto seams = apply_update_test_seams(*settings); !seams)
            return std::unexpected(fmt::format("failed to initialize plugin `updater`: {}", seams.error()));
    }
    shell.set_updater(std::move(*settings));
    return {};
}

} // namespace kestrow
