#include "terminal/output_queue.h"

#include "base/text.h"

#include <algorithm>
#include <utility>

namespace kestrow::terminal {

void OutputQueue::append(std::string_view bytes)
{
    // Text taken from the front is dropped once it is as long as what waits, or when the text would have to
    // grow anyway: moving what waits costs no more than the copy that growing makes.
    if (m_start > 0 && (m_start >= waiting() || m_text.size() + bytes.size() > m_text.capacity())) {
        m_text.erase(0, m_start);
        m_start = 0;
    }
    if (m_text.empty())
        m_text.reserve(std::min(std::max(m_last_taken, bytes.size()), m_capacity));
    if (m_partial.empty()) {
        auto used = append_utf8_lossy(bytes, m_text, Utf8Input::Continues);
        m_partial.assign(bytes.substr(used));
        return;
    }
    auto joined = std::exchange(m_partial, {}) + std::string(bytes);
    auto used = append_utf8_lossy(joined, m_text, Utf8Input::Continues);
    m_partial.assign(std::string_view(joined).substr(used));
}

void OutputQueue::finish()
{
    append_utf8_lossy(std::exchange(m_partial, {}), m_text, Utf8Input::Ends);
}

std::string OutputQueue::take(std::size_t limit)
{
    if (waiting() <= limit) {
        m_last_taken = waiting();
        auto text = std::exchange(m_text, {});
        text.erase(0, std::exchange(m_start, 0));
        return text;
    }
    // The text is valid UTF-8: a cut before a byte that continues a character would split that character.
    auto end = m_start + utf8_cut(std::string_view(m_text).substr(m_start), limit);
    if (end == m_start) {
        end = m_start + 1;
        while (end < m_text.size() && continues_utf8_character(m_text[end]))
            ++end;
    }
    auto text = m_text.substr(m_start, end - m_start);
    m_start = end;
    return text;
}

bool OutputQueue::take_if_empty()
{
    if (waiting() != 0)
        return false;
    m_last_taken = 0;
    return true;
}

} // namespace kestrow::terminal
