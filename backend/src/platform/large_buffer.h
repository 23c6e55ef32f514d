#pragma once

#include <cstddef>
#include <string>

namespace kestrow {

// Gives `text` room for at least `capacity` bytes. Room of many megabytes is also offered to the kernel for
// 2 MiB pages where the system allows them (transparent huge pages on request), so filling it takes a few
// page faults instead of one for every 4 KiB; on a virtual machine each fault costs tens of microseconds.
void reserve_large(std::string& text, std::size_t capacity);

} // namespace kestrow
