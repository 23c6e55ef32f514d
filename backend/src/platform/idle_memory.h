#pragma once

namespace kestrow {

// How a thread that has nothing more to do gives back to the system the memory it freed. The allocator keeps
// freed memory for a moment (platform/allocator_settings.h) and gives it back only when the thread that owns
// it allocates or frees again, so a thread that goes idle after handling 64 MiB would keep that memory for
// good. The program that links the allocator sets how; until then giving back does nothing.
void set_idle_memory_give_back(void (*give_back)() noexcept);

// Gives back what this thread keeps of the memory it freed.
void give_back_idle_memory() noexcept;

} // namespace kestrow
