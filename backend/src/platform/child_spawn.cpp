/*
 * Prepares what posix_spawn needs to start a child: the environment entries, the pointer arrays
 * for argv and envp, and the attributes for a separate session with clean signal state. The
 * strings from child_environment must outlive the array that c_string_array builds from them.
 */
#include "platform/child_spawn.h"

#include <csignal>
#include <string_view>

extern char** environ;

namespace kestrow {

std::vector<std::string> child_environment(std::vector<EnvironmentChange> const& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text = *entry;
        // An entry without "=" is taken as a name in full.
        auto name = text.substr(0, text.find('='));
        bool changed = false;
        for (auto const& change : changes)
            changed = changed || change.name == name;
        if (!changed)
            entries.emplace_back(text);
    }
    // A change without a value only removes the variable, which the loop above has already left
    // out.
    for (auto const& change : changes) {
        if (change.value)
            entries.push_back(change.name + "=" + *change.value);
    }
    return entries;
}

std::vector<char*> c_string_array(std::vector<std::string> const& strings)
{
    std::vector<char*> array;
    array.reserve(strings.size() + 1);
    // The cast only fits posix_spawn's parameter type. The pointers go stale once `strings` is
    // changed or destroyed.
    for (auto const& text : strings)
        array.push_back(const_cast<char*>(text.c_str()));
    array.push_back(nullptr);
    return array;
}

SpawnSettings::SpawnSettings()
{
    posix_spawn_file_actions_init(&m_actions);
    posix_spawnattr_init(&m_attributes);
}

SpawnSettings::~SpawnSettings()
{
    posix_spawn_file_actions_destroy(&m_actions);
    posix_spawnattr_destroy(&m_attributes);
}

void SpawnSettings::start_clean_session()
{
    sigset_t all_signals;
    sigfillset(&all_signals);
    sigset_t no_signals;
    sigemptyset(&no_signals);
    posix_spawnattr_setsigdefault(&m_attributes, &all_signals);
    posix_spawnattr_setsigmask(&m_attributes, &no_signals);
    // The two signal sets take effect only through their flags. This call replaces all flags, so
    // any further one belongs in the same expression.
    posix_spawnattr_setflags(
        &m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

} // namespace kestrow
