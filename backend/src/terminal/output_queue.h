#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace kestrow::terminal {

// A terminal's output waiting for the page, as text. Bytes arrive at arbitrary boundaries, so a character
// cut by the end of one read waits for the rest of its bytes; only bytes that can never form a character
// become U+FFFD. The queue counts as full at `capacity` bytes of text; whoever fills it stops until enough
// has been taken.
class OutputQueue {
public:
    explicit OutputQueue(std::size_t capacity) : m_capacity(capacity) { }

    void append(std::string_view bytes);
    // The output has ended: a character still waiting for bytes becomes U+FFFD.
    void finish();

    [[nodiscard]] bool full() const { return waiting() >= m_capacity; }
    void set_capacity(std::size_t capacity) { m_capacity = capacity; }
    // Bytes of text queued and not taken yet.
    [[nodiscard]] std::size_t waiting() const { return m_text.size() - m_start; }
    // The text decoded so far, in arrival order, up to `limit` bytes and ended at a character's end (a first
    // character longer than `limit` still comes whole, so every take makes progress). The rest stays queued,
    // in order, for the next take.
    std::string take(std::size_t limit = std::numeric_limits<std::size_t>::max());
    // The take() that finds nothing: true, with the queue as that take leaves it, when no text is queued;
    // false, changing nothing, when text waits.
    bool take_if_empty();

private:
    std::size_t m_capacity;
    // The queued text is m_text from m_start on; what lies before it was taken and is dropped when the room
    // is needed.
    std::string m_text;
    std::size_t m_start = 0;
    // How much the last take() found: the next output is given that much room at once, as a program that
    // printed a lot between two reads tends to go on, and growing the text step by step copies it each time.
    std::size_t m_last_taken = 0;
    // The start of a character whose other bytes have not arrived yet (at most 3 bytes).
    std::string m_partial;
};

} // namespace kestrow::terminal
