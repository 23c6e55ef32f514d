#pragma once

#include <chrono>

namespace kestrow::agents {

// How long an outside tool may take to tell its version before it counts as not answering.
inline constexpr std::chrono::milliseconds probe_timeout = std::chrono::seconds(10);
// How long an installation may run before it is stopped and reported as failed.
inline constexpr std::chrono::milliseconds install_timeout = std::chrono::minutes(15);

} // namespace kestrow::agents
