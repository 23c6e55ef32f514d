#include "core/call_intake.h"

#include "core/request.h"

#include <fmt/format.h>

namespace kestrow {

namespace {

    // The pieces of a text as one, each piece freed once copied.
    std::string joined(std::vector<std::string> pieces)
    {
        if (pieces.size() == 1)
            return std::move(pieces.front());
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
    m_closing = true;
}

void CallIntake::receive(std::uint64_t page, std::string_view text, Reply reply)
{
    if (text.size() > read_in_place_limit) {
        FreedMemoryBackAtOnce memory_back;
        std::vector<std::string> whole;
        whole.emplace_back(text);
        return read_on_intake_thread(
            wait(page, std::move(reply)).sequence, std::move(whole), std::move(memory_back));
    }
    auto read = read_page_call(text);
    if (!read)
        return reply.reject(std::move(read.error()));
    if (m_waiting.empty() || !m_handlers.keeps_order(read->command))
        return m_handlers.hand_on(page, std::move(*read), std::move(reply));
    wait(page, std::move(reply)).read = std::move(read);
}

void CallIntake::receive_piece(
    std::uint64_t page, std::uint64_t call, std::string_view text, bool last, Reply reply)
{
    auto key = std::pair(page, call);
    auto arriving = m_arriving.find(key);
    if (arriving == m_arriving.end()) {
        // From its first piece, the call's pieces and their reading give freed memory back at once.
        ArrivingCall first {wait(page, std::nullopt).sequence, {}, FreedMemoryBackAtOnce()};
        arriving = m_arriving.emplace(key, std::move(first)).first;
    }
    arriving->second.pieces.emplace_back(text);
    if (!last)
        return reply.resolve(nullptr);
    auto whole = std::move(arriving->second);
    m_arriving.erase(arriving);
    find_waiting(whole.sequence)->reply.emplace(std::move(reply));
    read_on_intake_thread(whole.sequence, std::move(whole.pieces), std::move(whole.memory_back));
}

void CallIntake::page_gone(std::uint64_t page)
{
    auto gone = false;
    for (auto arriving = m_arriving.begin(); arriving != m_arriving.end();) {
        if (arriving->first.first != page) {
            ++arriving;
            continue;
        }
        // The call keeps its place until the calls before it have gone on, and then goes with no answer:
        // each of its pieces has had one.
        find_waiting(arriving->second.sequence)->read = std::unexpected("the page went away");
        arriving = m_arriving.erase(arriving);
        gone = true;
    }
    if (gone)
        hand_on_read_calls();
}

CallIntake::WaitingCall& CallIntake::wait(std::uint64_t page, std::optional<Reply> reply)
{
    return m_waiting.emplace_back(WaitingCall {m_next_sequence++, page, std::move(reply), std::nullopt});
}

CallIntake::WaitingCall* CallIntake::find_waiting(std::uint64_t sequence)
{
    for (auto& waiting : m_waiting) {
        if (waiting.sequence == sequence)
            return &waiting;
    }
    return nullptr;
}

void CallIntake::read_on_intake_thread(
    std::uint64_t sequence, std::vector<std::string> pieces, FreedMemoryBackAtOnce memory_back)
{
    m_reader.submit([this, self = std::weak_ptr(m_self), sequence, pieces = std::move(pieces),
                        memory_back = std::move(memory_back)]() mutable {
        if (m_closing)
            return;
        auto read = read_page_call(joined(std::move(pieces)));
        m_handlers.post([self, sequence, read = std::move(read)]() mutable {
            if (auto intake = self.lock())
                (*intake)->call_read(sequence, std::move(read));
        });
    });
}

void CallIntake::call_read(std::uint64_t sequence, ReadCall read)
{
    find_waiting(sequence)->read = std::move(read);
    hand_on_read_calls();
}

void CallIntake::hand_on_read_calls()
{
    while (!m_waiting.empty() && m_waiting.front().read) {
        auto waiting = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!waiting.reply)
            continue;
        if (!*waiting.read)
            waiting.reply->reject(std::move(waiting.read->error()));
        else
            m_handlers.hand_on(waiting.page, std::move(**waiting.read), std::move(*waiting.reply));
    }
}

} // namespace kestrow
