#pragma once

#include "core/call.h"
#include "core/call_order.h"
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
#include <unordered_map>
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
// came, lane by lane.
//
// A call longer than 64 KiB is read on an intake thread, so that the receiving thread is not held while
// megabytes of JSON are decoded; several such calls are read side by side. A longer call still comes in
// pieces, numbered by its page: each piece but the last is answered null when taken, and the last one's
// answer is the call's.
//
// A call takes its place in the order when it (or its first piece) comes; a long call's place is told from
// the head of its text (decode_request_head). A call of a lane waits only behind the earlier calls of its
// lane still arriving or being read, so a terminal's calls never wait behind another lane's long save. A long
// call whose head does not name its lane waits behind every earlier call that keeps order, and every later
// one behind it. A free call, and a text that is no call, are handed on or refused at once.
class CallIntake {
public:
    struct Handlers {
        // Where a call to `command` with `args` takes its place.
        std::function<CallOrder(std::string_view command, nlohmann::json const& args, ArgsKnown known)>
            order_of;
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

    // The answer of a long call whose whole text names another command or lane than its head did (a key
    // given twice): it took a place that was not its own.
    static constexpr char const* moved_lane_error
        = "the call names another command or lane than its first bytes";

private:
    // A call that holds its place in the order: its text is still arriving or being read, or an earlier
    // call's of its lane is.
    struct WaitingCall {
        std::uint64_t page;
        CallOrder order;
        // Empty while the pieces of the call arrive.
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

    // The place of a long call, told from the head of its text.
    CallOrder order_of_head(std::string_view text) const;
    // Whether a call of `order` coming now must wait for calls before it.
    [[nodiscard]] bool must_wait(CallOrder const& order) const;
    std::uint64_t wait(std::uint64_t page, CallOrder order, std::optional<Reply> reply);
    void read_on_intake_thread(
        std::uint64_t sequence, std::vector<std::string> pieces, FreedMemoryBackAtOnce memory_back);
    void call_read(std::uint64_t sequence, ReadCall read);
    // Takes the call out of the order, for handing on or dropping.
    WaitingCall leave(std::uint64_t sequence);
    void go_on(WaitingCall waiting);
    // Hands on, in the order they came, the read calls that no earlier call of theirs holds up.
    void hand_on_read_calls();
    // The places of the read calls that no earlier call holds up, in order.
    [[nodiscard]] std::vector<std::uint64_t> calls_free_to_go() const;

    Handlers m_handlers;
    // By their place in the order.
    std::map<std::uint64_t, WaitingCall> m_waiting;
    // The places of the waiting calls of each lane, in order, and of those whose lane is unknown.
    std::unordered_map<std::string, std::deque<std::uint64_t>> m_lanes;
    std::deque<std::uint64_t> m_unknown_lanes;
    // By page and the page's number for the call.
    std::map<std::pair<std::uint64_t, std::uint64_t>, ArrivingCall> m_arriving;
    std::uint64_t m_next_sequence = 1;
    // Set while calls are handed on: one that arrives meanwhile (from a command run on this thread) waits
    // for its turn rather than going ahead of them.
    bool m_handing_on = false;
    // What the intake thread posts after this intake went away finds no intake, and is dropped.
    std::shared_ptr<CallIntake*> m_self = std::make_shared<CallIntake*>(this);
    // Set when the intake goes away: the texts still queued for reading are not read.
    std::atomic<bool> m_closing = false;
    // Declared last: its threads finish before the rest goes away.
    WorkerPool m_readers {1, WorkerPool::Growth::Elastic};
};

} // namespace kestrow
