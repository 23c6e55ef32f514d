#pragma once

#include "core/dispatcher.h"

#include <memory>

namespace kestrow {

class AppHandle;

namespace pet {
    class PetWindow;
}

namespace update {
    class UpdateHost;
}

// What the features that define a port of their own get from the application around them. Each must outlive
// the backend; a port left out is not managed, so its commands fail.
struct FeaturePorts {
    pet::PetWindow* pet_window = nullptr;
    update::UpdateHost* update_host = nullptr;
};

// The backend with every managed state and the given ports registered, ready for the first command.
std::unique_ptr<Backend> start_backend(AppHandle& app, FeaturePorts ports = {});

} // namespace kestrow
