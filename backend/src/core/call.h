#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kestrow {

class AppHandle;

// A call's outcome: the answer as JSON text, or the error string that rejects the call.
using Answer = std::expected<std::string, std::string>;

// The one-time answer channel of a call. It must be answered exactly once: a reply that goes away unanswered
// rejects its call, so no page ever waits for an answer that cannot come.
class Reply {
public:
    using Sink = std::function<void(Answer)>;

    explicit Reply(Sink sink) : m_sink(std::move(sink)) { }
    Reply(Reply&& other) noexcept : m_sink(std::exchange(other.m_sink, nullptr)) { }
    Reply& operator=(Reply&&) = delete;
    Reply(Reply const&) = delete;
    Reply& operator=(Reply const&) = delete;
    ~Reply()
    {
        if (m_sink)
            reject("the command ended without an answer");
    }

    [[nodiscard]] bool answered() const { return !m_sink; }
    void resolve(nlohmann::ordered_json const& value);
    // The same answer as resolve() with the text as a JSON string, written without building a JSON value.
    void resolve_text(std::string_view text);
    // An answer its command wrote as JSON text itself, sent as it is.
    void resolve_json(std::string json) { send(std::move(json)); }
    void reject(std::string error) { send(std::unexpected(std::move(error))); }

private:
    void send(Answer answer)
    {
        if (auto sink = std::exchange(m_sink, nullptr))
            sink(std::move(answer));
    }

    Sink m_sink;
};

// The page a call came from. The shell numbers every page its windows show, a reloaded page being a new one,
// so what a page opened can end with it; callers without pages (the command driver, the tests) are page 0. A
// command body that takes one gets it from its call, never from the page's arguments.
struct CallerPage {
    std::uint64_t id = 0;
    auto operator<=>(CallerPage const&) const = default;
};

// One call from a page: a command name with its argument object, the window and page it came from, and its
// reply.
struct Call {
    std::string command;
    nlohmann::json args;
    std::string window_label;
    CallerPage page;
    Reply reply;
};

} // namespace kestrow
