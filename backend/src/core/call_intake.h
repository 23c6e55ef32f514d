#pragma once

#include "core/call.h"
#include "core/lanes.h"
#include "platform/idle_memory.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrow {

// A call of a page as read from its text: a backend command with its arguments as the command table takes
// them, or a plugin command ("plugin:MODULE|COMMAND") with its arguments as they were sent, keys in order.
struct PageCall {
    std::string command;
    nlohmann::json args;
    nlohmann::ordered_json plugin_args;
};

using ReadCall = std::expected<PageCall, std::string>;

// Reads one call's text ({"cmd": NAME, "args": {...}}); the error is the text the page is refused with.
ReadCall read_page_call(std::string_view text);

// Where the calls of the pages come in, on the thread that owns the windows, and go on in the order they
// came.
//
// A call longer than 64 KiB is read on an intake thread of its own, one after another, so that the receiving
// thread is not held while megabytes of JSON are decoded. A longer call still comes in pieces, numbered by
// its page: each piece but the last is answered null when taken, and the last one's answer is the call's.
//
// A call takes its place in the order when it (or its first piece) comes. A call that keeps order (its
// command runs in a lane) waits behind every earlier call still arriving or being read; one that keeps none
// is handed on at once, and a text that is no call is refused at once.
class CallIntake {
public:
    struct Handlers {
        // Whether calls to `command` must run in the order they came.
        std::function<bool(std::string_view command)> keeps_order;
        // Takes a read call of the page `page` over, on the receiving thread.
        std::function<void(std::uint64_t page, PageCall call, Reply reply)> hand_on;
        // Runs work on the receiving thread later; the intake thread gives its results back through it.
        std::function<void(std::function<void()> work)> post;
    };

    explicit CallIntake(Handlers handlers);
    ~CallIntake();
    CallIntake(CallIntake const&) = delete;
    CallIntake& operator=(CallIntake const&) = delete;

    // A whole call of the page `page` (a number the receiver gives each page it shows).
    void receive(std::uint64_t page, std::string_view text, Reply reply);
    // A piece of the page's long call numbered `call`; `last` ends the call.
    void receive_piece(std::uint64_t page, std::uint64_t call, std::string_view text, bool last, Reply reply);
    // The page `page` went away (another one loaded, or its window closed): the calls it was
    // still sending in pieces are dropped, and nothing runs for them.
    void page_gone(std::uint64_t page);

    // Texts longer than this are read on the intake thread; reading 64 KiB of JSON takes well under a
    // millisecond.
    static constexpr std::size_t read_in_place_limit = 64 * 1024;

private:
    // A call that holds its place in the order: its text is still arriving or being read, or, for a call that
    // keeps order, an earlier call's is.
    struct WaitingCall {
        std::uint64_t sequence;
        std::uint64_t page;
        // Empty while the pieces of the call arrive, and when its page went away before the last one.
        std::optional<Reply> reply;
        // Empty until the text has arrived and been read.
        std::optional<ReadCall> read;
    };

    // The pieces so far of a call arriving in pieces, and its place in the order. They are joined on the
    // intake thread: grown here, the text would be copied whole each time it outgrew its room.
    struct ArrivingCall {
        std::uint64_t sequence;
        std::vector<std::string> pieces;
        FreedMemoryBackAtOnce memory_back;
    };

    WaitingCall& wait(std::uint64_t page, std::optional<Reply> reply);
    WaitingCall* find_waiting(std::uint64_t sequence);
    void read_on_intake_thread(
        std::uint64_t sequence, std::vector<std::string> pieces, FreedMemoryBackAtOnce memory_back);
    void call_read(std::uint64_t sequence, ReadCall read);
    // Hands on the waiting calls from the front whose texts have been read.
    void hand_on_read_calls();

    Handlers m_handlers;
    std::deque<WaitingCall> m_waiting;
    // By page and the page's number for the call.
    std::map<std::pair<std::uint64_t, std::uint64_t>, ArrivingCall> m_arriving;
    std::uint64_t m_next_sequence = 1;
    // What the intake thread posts after this intake went away finds no intake, and is dropped.
    std::shared_ptr<CallIntake*> m_self = std::make_shared<CallIntake*>(this);
    // Set when the intake goes away: the texts still queued for reading are not read.
    std::atomic<bool> m_closing = false;
    // Declared last: its thread finishes before the rest goes away.
    WorkerPool m_reader {1, WorkerPool::Growth::Fixed};
};

} // namespace kestrow
