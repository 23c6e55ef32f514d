#include "app/start_backend.h"

namespace kestrow {

std::unique_ptr<Backend> start_backend(AppHandle& app)
{
    auto backend = std::make_unique<Backend>(app);
    return backend;
}

} // namespace kestrow
