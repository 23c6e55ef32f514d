#pragma once

#include "core/dispatcher.h"

#include <memory>

namespace kestrow {

class AppHandle;

// The backend with every managed state registered, ready for the first command.
std::unique_ptr<Backend> start_backend(AppHandle& app);

} // namespace kestrow
