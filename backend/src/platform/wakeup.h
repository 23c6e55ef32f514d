#pragma once

#include "platform/unique_fd.h"

#include <expected>
#include <string>

namespace kestrow {

// A descriptor that poll() sees readable from the first signal() until clear(): one thread wakes another
// that waits on descriptors.
class Wakeup {
public:
    // The error is the OS error text.
    [[nodiscard]] static std::expected<Wakeup, std::string> create();

    void signal();
    void clear();
    [[nodiscard]] int fd() const { return m_fd.get(); }

private:
    explicit Wakeup(UniqueFd fd) : m_fd(std::move(fd)) { }

    UniqueFd m_fd;
};

} // namespace kestrow
