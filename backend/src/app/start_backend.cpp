#include "app/start_backend.h"

#include "terminal/pty_state.h"

namespace kestrow {

std::unique_ptr<Backend> start_backend(AppHandle& app)
{
    auto backend = std::make_unique<Backend>(app);
    backend->states().manage(std::make_shared<terminal::PtyState>());
    return backend;
}

} // namespace kestrow
