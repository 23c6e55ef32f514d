#include "app/start_backend.h"

#include "app/command_table.h"
#include "terminal/pty_state.h"
#include "update/update_state.h"

namespace kestrow {

std::unique_ptr<Backend> start_backend(AppHandle& app)
{
    auto backend = std::make_unique<Backend>(app, command_table());
    backend->states().manage(std::make_shared<terminal::PtyState>());
    backend->states().manage(std::make_shared<update::UpdateState>());
    return backend;
}

} // namespace kestrow
