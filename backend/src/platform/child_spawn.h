#pragma once

#include "platform/process_runner.h"

#include <spawn.h>
#include <string>
#include <vector>

namespace kestrow {

// The environment a child starts with: the app's own, with `changes` applied.
std::vector<std::string> child_environment(std::vector<EnvironmentChange> const& changes);

// The null-terminated array of C strings that posix_spawn takes for argv and envp; it points into `strings`.
std::vector<char*> c_string_array(std::vector<std::string> const& strings);

// The file actions and attributes of one posix_spawn call, released when it goes away.
class SpawnSettings {
public:
    SpawnSettings();
    ~SpawnSettings();
    SpawnSettings(SpawnSettings const&) = delete;
    SpawnSettings& operator=(SpawnSettings const&) = delete;

    // The child leads a session of its own and starts with every signal at its default (SIGPIPE is ignored
    // in the app) and none blocked.
    void start_clean_session();

    posix_spawn_file_actions_t* actions() { return &m_actions; }
    posix_spawnattr_t* attributes() { return &m_attributes; }

private:
    posix_spawn_file_actions_t m_actions {};
    posix_spawnattr_t m_attributes {};
};

} // namespace kestrow
