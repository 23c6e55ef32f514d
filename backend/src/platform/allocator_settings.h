#pragma once

#include "platform/idle_memory.h"

#if KESTROW_MIMALLOC
#include <mimalloc.h>
#endif

namespace kestrow {

// Freed memory stays with the process for half a second before it goes back to the system. A terminal's
// output is taken every 100 ms in blocks of up to megabytes; given back sooner, the same memory comes back at
// the next read as page faults, which cost more than the reading itself. The allocator gives it back only
// when the thread that owns it allocates or frees again, so a thread that goes idle gives back what it keeps
// (give_back_idle_memory), and while a long call is read freed memory goes back at once
// (FreedMemoryBackAtOnce). Called first in each program's main; a build without the allocator (the
// sanitizers') has nothing to set.
inline void keep_freed_memory_briefly()
{
#if KESTROW_MIMALLOC
    constexpr long kept_ms = 500;
    mi_option_set(mi_option_decommit_delay, kept_ms);
    set_idle_memory_give_back([]() noexcept { mi_collect(true); });
    set_freed_memory_delay(
        [](bool at_once) noexcept { mi_option_set(mi_option_decommit_delay, at_once ? 0 : kept_ms); });
#endif
}

} // namespace kestrow
