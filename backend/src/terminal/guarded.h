#pragma once

#include <expected>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

namespace kestrow::terminal {

// The answer of a terminal command whose lock was left behind by a holder that failed inside it.
inline constexpr char const* poisoned_lock_error = "poisoned lock: another task failed inside";

// A value that is only used under its mutex. When a use fails with an exception the value may be half
// changed, so the lock is poisoned: that use and every later one answer poisoned_lock_error instead of
// touching it.
template<class T>
class Guarded {
public:
    template<class... Args>
    explicit Guarded(Args&&... args) : m_value(std::forward<Args>(args)...)
    {
    }

    // Runs `use` on the value under the lock and answers what it returns.
    template<class Use>
    auto with(Use&& use) -> std::expected<std::invoke_result_t<Use, T&>, std::string>
    {
        std::lock_guard lock(m_mutex);
        if (m_poisoned)
            return std::unexpected(std::string(poisoned_lock_error));
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Use, T&>>) {
                use(m_value);
                return {};
            } else {
                return use(m_value);
            }
        } catch (...) {
            m_poisoned = true;
            throw;
        }
    }

private:
    std::mutex m_mutex;
    bool m_poisoned = false;
    T m_value;
};

} // namespace kestrow::terminal
