#include "platform/wakeup.h"

#include "base/error_text.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>

namespace kestrow {

std::expected<Wakeup, std::string> Wakeup::create()
{
    UniqueFd fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!fd)
        return std::unexpected(os_error_text(errno));
    return Wakeup(std::move(fd));
}

void Wakeup::signal()
{
    std::uint64_t one = 1;
    // Fails only when the counter is about to overflow, and then the descriptor is readable anyway.
    [[maybe_unused]] auto written = ::write(m_fd.get(), &one, sizeof one);
}

void Wakeup::clear()
{
    std::uint64_t count = 0;
    [[maybe_unused]] auto read = ::read(m_fd.get(), &count, sizeof count);
}

} // namespace kestrow
