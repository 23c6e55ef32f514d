#include "platform/idle_memory.h"

#include <atomic>

namespace kestrow {

namespace {

    std::atomic<void (*)() noexcept> idle_give_back = nullptr;

} // namespace

void set_idle_memory_give_back(void (*give_back)() noexcept)
{
    idle_give_back = give_back;
}

void give_back_idle_memory() noexcept
{
    if (auto give_back = idle_give_back.load())
        give_back();
}

} // namespace kestrow
