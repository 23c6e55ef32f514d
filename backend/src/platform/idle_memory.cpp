/*
 * Lets callers ask for idle memory to be given back through functions installed at run time, and
 * does nothing where none is installed. The second hook is driven by a count of live
 * FreedMemoryBackAtOnce holders: it is called with true when the first appears and with false when
 * the last goes.
 */
#include "platform/idle_memory.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <utility>

namespace kestrow {

namespace {

    std::atomic<void (*)() noexcept> idle_give_back = nullptr;

    // The holders of FreedMemoryBackAtOnce, counted under one lock with the switch so that the allocator's
    // setting always follows the count.
    std::mutex back_at_once_mutex;
    std::size_t back_at_once_holders = 0;
    void (*back_at_once_switch)(bool at_once) noexcept = nullptr;

} // namespace

void set_idle_memory_give_back(void (*give_back)() noexcept)
{
    idle_give_back = give_back;
}

void give_back_idle_memory() noexcept
{
    // Loaded once, so the pointer tested is the one called even if another thread replaces it.
    if (auto give_back = idle_give_back.load())
        give_back();
}

void set_freed_memory_delay(void (*give_back_at_once)(bool at_once) noexcept)
{
    std::lock_guard lock(back_at_once_mutex);
    // Installing does not call the function, so holders that exist already do not switch it on.
    back_at_once_switch = give_back_at_once;
}

FreedMemoryBackAtOnce::FreedMemoryBackAtOnce()
{
    std::lock_guard lock(back_at_once_mutex);
    if (back_at_once_holders++ == 0 && back_at_once_switch)
        back_at_once_switch(true);
}

FreedMemoryBackAtOnce::~FreedMemoryBackAtOnce()
{
    if (!m_holds)
        return;
    std::lock_guard lock(back_at_once_mutex);
    if (--back_at_once_holders == 0 && back_at_once_switch)
        back_at_once_switch(false);
}

// The hold passes over without touching the count; the emptied source then releases nothing.
FreedMemoryBackAtOnce::FreedMemoryBackAtOnce(FreedMemoryBackAtOnce&& other) noexcept
    : m_holds(std::exchange(other.m_holds, false))
{
}

} // namespace kestrow
