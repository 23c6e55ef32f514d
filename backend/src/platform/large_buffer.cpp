#include "platform/large_buffer.h"

#include <cstdint>
#include <sys/mman.h>

namespace kestrow {

namespace {

    constexpr std::uintptr_t huge_page = std::uintptr_t {2} << 20;

    // Below this the room is not worth a system call.
    constexpr std::size_t large_room = 8 << 20;

} // namespace

void reserve_large(std::string& text, std::size_t capacity)
{
    auto had = text.capacity();
    text.reserve(capacity);
    if (text.capacity() == had || text.capacity() < large_room)
        return;
    // Only the whole 2 MiB pages inside the text's own room; a refusal changes nothing but the speed.
    auto start = reinterpret_cast<std::uintptr_t>(text.data()) + text.size();
    auto end = reinterpret_cast<std::uintptr_t>(text.data()) + text.capacity();
    auto first = (start + huge_page - 1) & ~(huge_page - 1);
    auto last = end & ~(huge_page - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace kestrow
