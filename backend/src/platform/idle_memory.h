#pragma once

namespace kestrow {

// How a thread that has nothing more to do gives back to the system the memory it freed. The allocator keeps
// freed memory for a moment (platform/allocator_settings.h) and gives it back only when the thread that owns
// it allocates or frees again, so a thread that goes idle after handling 64 MiB would keep that memory for
// good. The program that links the allocator sets how; until then giving back does nothing.
void set_idle_memory_give_back(void (*give_back)() noexcept);

// Gives back what this thread keeps of the memory it freed.
void give_back_idle_memory() noexcept;

// How the allocator is told to give freed memory back at once (true) or after its usual moment (false); set,
// like the give-back, by the program that links the allocator.
void set_freed_memory_delay(void (*give_back_at_once)(bool at_once) noexcept);

// While one of these lives, memory freed by any thread goes back to the system at once. Reading a long call
// frees tens of megabytes step by step (the pieces it came in, the decoder's growing buffers). Kept for the
// usual moment, that room goes back only when its thread next takes a fresh page in the same stretch of its
// heap, which after the call may be never; given back at every free all the time, a terminal's reads would
// fault their buffers back in every 100 ms.
class FreedMemoryBackAtOnce {
public:
    FreedMemoryBackAtOnce();
    ~FreedMemoryBackAtOnce();
    FreedMemoryBackAtOnce(FreedMemoryBackAtOnce&& other) noexcept;
    FreedMemoryBackAtOnce& operator=(FreedMemoryBackAtOnce&&) = delete;

private:
    // False once moved from.
    bool m_holds = true;
};

} // namespace kestrow
