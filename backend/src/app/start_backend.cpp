/*
 * Builds the backend around the command table, then registers the terminal and update states and
 * the application's ports, all before the caller can dispatch a first command.
 */
#include "app/start_backend.h"

#include "app/command_table.h"
#include "pet/pet_window.h"
#include "terminal/pty_state.h"
#include "update/update_host.h"
#include "update/update_state.h"

namespace kestrow {

namespace {

    // A port the application owns: the backend holds it without owning it.
    template<class Port>
    void manage_port(Backend& backend, Port* port)
    {
        // A shared pointer built on an empty owner points at the port but never deletes it.
        if (port)
            backend.states().manage(std::shared_ptr<Port>(std::shared_ptr<void>(), port));
    }

} // namespace

std::unique_ptr<Backend> start_backend(AppHandle& app, FeaturePorts ports)
{
    auto backend = std::make_unique<Backend>(app, command_table());
    backend->states().manage(std::make_shared<terminal::PtyState>());
    backend->states().manage(std::make_shared<update::UpdateState>());
    manage_port(*backend, ports.pet_window);
    manage_port(*backend, ports.update_host);
    return backend;
}

} // namespace kestrow
