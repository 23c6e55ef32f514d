#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrow::terminal {

// A terminal's output waiting for the page, as text. Bytes arrive at arbitrary boundaries, so a character
// cut by the end of one read waits for the rest of its bytes; only bytes that can never form a character
// become U+FFFD. The queue counts as full at `capacity` bytes of text; whoever fills it stops until it has
// been taken.
class OutputQueue {
public:
    explicit OutputQueue(std::size_t capacity) : m_capacity(capacity) { }

    void append(std::string_view bytes);
    // The output has ended: a character still waiting for bytes becomes U+FFFD.
    void finish();

    [[nodiscard]] bool full() const { return m_text.size() >= m_capacity; }
    // Everything decoded so far, in arrival order; the queue is empty afterwards.
    std::string take();
    // The take() that finds nothing: true, with the queue as that take leaves it, when no text is queued;
    // false, changing nothing, when text waits.
    bool take_if_empty();

private:
    std::size_t m_capacity;
    std::string m_text;
    // How much the last take() found: the next output is given that much room at once, as a program that
    // printed a lot between two reads tends to go on, and growing the text step by step copies it each time.
    std::size_t m_last_taken = 0;
    // The start of a character whose other bytes have not arrived yet (at most 3 bytes).
    std::string m_partial;
};

} // namespace kestrow::terminal
