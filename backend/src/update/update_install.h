#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kestrow {
class AppHandle;
}

namespace kestrow::update {

class UpdateHost;
class UpdateState;

// Takes the pending update out (it is gone whatever happens next), downloads it with an "update-progress"
// event to every window per received piece, verifies its signature, puts it in place of the running
// executable with the old file's mode, and restarts the application into it. Nothing is written before the
// signature holds; any failure leaves the executable as it was.
[[nodiscard]] std::expected<void, std::string> install_update_custom(
    AppHandle& app, UpdateHost& host, UpdateState& state);

// Whether `bytes` begin like an x86-64 Linux program or shared object (64-bit little-endian ELF).
bool is_x86_64_elf(std::string_view bytes);

} // namespace kestrow::update
