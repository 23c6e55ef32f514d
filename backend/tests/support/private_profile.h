#pragma once

#include "platform/process_runner.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrow::testing {

// A home, data and configuration folder and a session bus address of the test's own, set in this process's
// environment while the test runs (and handed to the children it starts), so no command reaches the
// developer's documents or keyring. The bus address leads nowhere: no Secret Service answers.
class PrivateProfile {
public:
    PrivateProfile()
    {
        // The home folder exists, as a real one does; the data and configuration folders do not yet.
        std::filesystem::create_directory(m_temp / "home");
        set("HOME", (m_temp / "home").string());
        set("XDG_DATA_HOME", (m_temp / "data").string());
        set("XDG_CONFIG_HOME", (m_temp / "config").string());
        set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_temp / "no-bus").string());
    }
    PrivateProfile(PrivateProfile const&) = delete;
    PrivateProfile& operator=(PrivateProfile const&) = delete;

    [[nodiscard]] std::filesystem::path const& root() const { return m_temp.path(); }
    [[nodiscard]] std::filesystem::path data_dir() const { return m_temp / "data" / "com.kestrow.app"; }
    [[nodiscard]] std::filesystem::path config_dir() const { return m_temp / "config" / "com.kestrow.app"; }

    // Sets (or with nullopt removes) a variable until the profile goes away.
    void set(std::string const& name, std::optional<std::string> const& value)
    {
        m_environment.set(name, value);
    }

    // The profile's variables as changes for a child's environment.
    [[nodiscard]] std::vector<EnvironmentChange> environment() const
    {
        std::vector<EnvironmentChange> changes;
        for (auto const& name : m_environment.names()) {
            char const* value = std::getenv(name.c_str());
            changes.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        return changes;
    }

private:
    TempDir m_temp;
    ScopedEnvironment m_environment;
};

} // namespace kestrow::testing
