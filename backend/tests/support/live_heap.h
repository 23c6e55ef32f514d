#pragma once

#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime; g++ ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace kestrow::testing {

// The bytes the process's heap has handed out and not had back. Unlike the resident size it does not count
// freed memory the allocator keeps (the address sanitizer holds freed blocks back for a while on purpose), so
// it shows what a loop keeps, to the byte.
inline std::size_t live_heap_bytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    auto info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

} // namespace kestrow::testing
