#pragma once

#include "config/updater_settings.h"

#include <filesystem>

namespace kestrow::update {

// What the self-update asks of the application that runs it. The desktop shell answers for itself; the
// command driver and the tests answer without one.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;

    // The updater's settings as the setup step registered them (null before), and the path of the running
    // executable as resolved at start-up: once an update has replaced the file, the running process's own
    // link names the old, deleted one.
    [[nodiscard]] virtual UpdaterSettings const* updater_settings() const = 0;
    [[nodiscard]] virtual std::filesystem::path executable_path() const = 0;
    // Ends the application and starts the executable at `executable` in its place, with the same arguments.
    virtual void restart(std::filesystem::path const& executable) = 0;
};

} // namespace kestrow::update
