/*
 * Takes calls from pages as text and hands them on so that calls of one lane go in the order they
 * arrived. A short text is read at once; a long one, or one in pieces, first takes a numbered
 * place by what its head says and is then read on the intake thread. The result is posted back to
 * call_read, and hand_on_read_calls lets go whatever no earlier call holds back. A call of unknown
 * order waits for every lane and holds back the lane calls behind it; a free call waits for no
 * other.
 */
#include "core/call_intake.h"

#include "core/request.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace kestrow {

namespace {

    // The pieces of a text as one, each piece freed once copied.
    std::string joined(std::vector<std::string> pieces)
    {
        if (pieces.size() == 1)
            return std::move(pieces.front());
        // Reserving the full size first avoids regrowth, which would hold two copies of a huge
        // text for a moment.
        std::size_t size = 0;
        for (auto const& piece : pieces)
            size += piece.size();
        std::string text;
        text.reserve(size);
        for (auto& piece : pieces)
            text.append(std::exchange(piece, {}));
        return text;
    }

} // namespace

ReadCall read_page_call(std::string_view text)
{
    try {
        auto request = decode_request(text);
        if (!request)
            return std::unexpected(std::move(request.error()));
        PageCall call {.command = std::move(request->command)};
        if (call.command.starts_with("plugin:"))
            call.plugin_args = std::move(request->args);
        else
            call.args = unordered_json(std::move(request->args));
        return call;
    } catch (std::exception const& error) {
        // Out of memory for a huge call: the page is told, and the intake thread goes on.
        return std::unexpected(fmt::format("the bridge could not read the call: {}", error.what()));
    }
}

CallIntake::CallIntake(Handlers handlers) : m_handlers(std::move(handlers)) { }

CallIntake::~CallIntake()
{
    // Reading tasks that start after this return without reading.
    m_closing = true;
}

void CallIntake::receive(std::uint64_t page, std::string_view text, Reply reply)
{
    // The place is taken before the reading starts, so a short call of the same lane arriving
    // meanwhile queues behind this one.
    if (text.size() > read_in_place_limit) {
        FreedMemoryBackAtOnce memory_back;
        std::vector<std::string> whole;
        whole.emplace_back(text);
        auto sequence = wait(page, order_of_head(text), std::move(reply));
        return read_on_intake_thread(sequence, std::move(whole), std::move(memory_back));
    }
    auto read = read_page_call(text);
    if (!read)
        return reply.reject(std::move(read.error()));
    auto order = m_handlers.order_of(read->command, read->args, ArgsKnown::All);
    if (!must_wait(order))
        return m_handlers.hand_on(page, std::move(*read), std::move(reply));
    // This call is already read and needs no push from here: the calls ahead of it, or the loop
    // now handing on, release it.
    m_waiting.at(wait(page, std::move(order), std::move(reply))).read = std::move(read);
}

void CallIntake::receive_piece(
    std::uint64_t page, std::uint64_t call, std::string_view text, bool last, Reply reply)
{
    auto key = std::pair(page, call);
    auto arriving = m_arriving.find(key);
    if (arriving == m_arriving.end()) {
        // From its first piece, the call's pieces and their reading give freed memory back at once.
        ArrivingCall first {wait(page, order_of_head(text), std::nullopt), {}, FreedMemoryBackAtOnce()};
        arriving = m_arriving.emplace(key, std::move(first)).first;
    }
    arriving->second.pieces.emplace_back(text);
    // Pieces before the last are answered with null at once; the last piece's reply becomes the
    // reply of the whole call.
    if (!last)
        return reply.resolve(nullptr);
    auto whole = std::move(arriving->second);
    m_arriving.erase(arriving);
    // The reply must be in place before call_read can run, because go_on uses it unchecked.
    m_waiting.at(whole.sequence).reply.emplace(std::move(reply));
    read_on_intake_thread(whole.sequence, std::move(whole.pieces), std::move(whole.memory_back));
}

// Drops only calls whose last piece has not come; a call that arrived whole keeps its place and
// goes on.
void CallIntake::page_gone(std::uint64_t page)
{
    auto gone = false;
    for (auto arriving = m_arriving.begin(); arriving != m_arriving.end();) {
        if (arriving->first.first != page) {
            ++arriving;
            continue;
        }
        // Each of its pieces has had its answer, and nothing runs for it.
        leave(arriving->second.sequence);
        arriving = m_arriving.erase(arriving);
        gone = true;
    }
    // A dropped call may have been the first of its lane, with read calls behind it.
    if (gone)
        hand_on_read_calls();
}

CallOrder CallIntake::order_of_head(std::string_view text) const
{
    auto head = decode_request_head(text);
    // Without a readable head the call could belong to any lane, so it gets the strictest order.
    if (!head)
        return CallOrder::unknown();
    return m_handlers.order_of(head->command, head->args, ArgsKnown::Head);
}

bool CallIntake::must_wait(CallOrder const& order) const
{
    switch (order.kind) {
    case CallOrder::Kind::Free:
        return false;
    case CallOrder::Kind::Lane:
        // While calls are being handed on, a new one takes a place even if its lane is empty, so
        // it does not run inside the one in progress.
        return m_handing_on || m_lanes.contains(order.lane) || !m_unknown_lanes.empty();
    case CallOrder::Kind::Unknown:
        return m_handing_on || !m_lanes.empty() || !m_unknown_lanes.empty();
    }
    return true;
}

std::uint64_t CallIntake::wait(std::uint64_t page, CallOrder order, std::optional<Reply> reply)
{
    // Numbers only grow, so every queue stays sorted by arrival, and its front is its oldest call.
    auto sequence = m_next_sequence++;
    if (order.kind == CallOrder::Kind::Lane)
        m_lanes[order.lane].push_back(sequence);
    else if (order.kind == CallOrder::Kind::Unknown)
        m_unknown_lanes.push_back(sequence);
    m_waiting.emplace(sequence, WaitingCall {page, std::move(order), std::move(reply), std::nullopt});
    return sequence;
}

void CallIntake::read_on_intake_thread(
    std::uint64_t sequence, std::vector<std::string> pieces, FreedMemoryBackAtOnce memory_back)
{
    m_readers.submit([this, self = std::weak_ptr(m_self), sequence, pieces = std::move(pieces),
                         memory_back = std::move(memory_back)]() mutable {
        if (m_closing)
            return;
        auto read = read_page_call(joined(std::move(pieces)));
        // The task leaves the queues alone and posts its result; if the intake is gone by then,
        // lock() fails and the result is dropped.
        m_handlers.post([self, sequence, read = std::move(read)]() mutable {
            if (auto intake = self.lock())
                (*intake)->call_read(sequence, std::move(read));
        });
    });
}

void CallIntake::call_read(std::uint64_t sequence, ReadCall read)
{
    auto& waiting = m_waiting.at(sequence);
    // Only a key given twice lets the whole text name another place than its head.
    if (read && waiting.order.kind != CallOrder::Kind::Unknown
        && m_handlers.order_of(read->command, read->args, ArgsKnown::All) != waiting.order)
        read = std::unexpected(moved_lane_error);
    // A refused call keeps its place too, so its error goes out in lane order.
    waiting.read = std::move(read);
    if (waiting.order.kind == CallOrder::Kind::Free)
        return go_on(leave(sequence));
    hand_on_read_calls();
}

CallIntake::WaitingCall CallIntake::leave(std::uint64_t sequence)
{
    auto node = m_waiting.extract(sequence);
    auto& order = node.mapped().order;
    auto take_out = [sequence](std::deque<std::uint64_t>& places) {
        places.erase(std::ranges::find(places, sequence));
    };
    if (order.kind == CallOrder::Kind::Lane) {
        auto lane = m_lanes.find(order.lane);
        take_out(lane->second);
        // must_wait takes a lane's presence as a call waiting in it, and calls_free_to_go reads
        // each lane's front, so no empty lane may stay.
        if (lane->second.empty())
            m_lanes.erase(lane);
    } else if (order.kind == CallOrder::Kind::Unknown) {
        take_out(m_unknown_lanes);
    }
    return std::move(node.mapped());
}

// Both the reading and the reply must be set by now.
void CallIntake::go_on(WaitingCall waiting)
{
    if (!*waiting.read)
        return waiting.reply->reject(std::move(waiting.read->error()));
    m_handlers.hand_on(waiting.page, std::move(**waiting.read), std::move(*waiting.reply));
}

// With lane A holding 1 and 4, lane B holding 2, and 3 unknown, all read, the first round gives 1
// and 2, the next 3, the last 4.
std::vector<std::uint64_t> CallIntake::calls_free_to_go() const
{
    constexpr auto none = std::numeric_limits<std::uint64_t>::max();
    auto first_unknown = m_unknown_lanes.empty() ? none : m_unknown_lanes.front();
    auto first_of_lanes = none;
    std::vector<std::uint64_t> free;
    for (auto const& [lane, places] : m_lanes) {
        first_of_lanes = std::min(first_of_lanes, places.front());
        for (auto place : places) {
            // An unread call stops its own lane only; an earlier unknown one stops them all.
            if (place > first_unknown || !m_waiting.at(place).read)
                break;
            free.push_back(place);
        }
    }
    // With no unknown call this compares the largest number, which is never less, so at() is not
    // asked for it.
    if (first_unknown < first_of_lanes && m_waiting.at(first_unknown).read)
        free.push_back(first_unknown);
    // The lanes were walked one after another; sorting restores arrival order across them.
    std::ranges::sort(free);
    return free;
}

void CallIntake::hand_on_read_calls()
{
    // Called again from a call being handed on (a window closed by a command run here): the loop below
    // goes on with whatever that freed.
    if (m_handing_on)
        return;
    m_handing_on = true;
    // Clears the flag even when handing on throws; left set, it would make every later lane call
    // wait.
    struct Done {
        bool& handing_on;
        ~Done() { handing_on = false; }
    } done {m_handing_on};
    // The list is made anew each round, as calls that left may free others and new ones may have
    // queued. Within a round it stays valid, since page_gone removes only calls not yet read.
    for (auto free = calls_free_to_go(); !free.empty(); free = calls_free_to_go()) {
        for (auto sequence : free)
            go_on(leave(sequence));
    }
}

} // namespace kestrow
