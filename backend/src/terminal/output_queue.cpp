#include "terminal/output_queue.h"

#include "core/text.h"

#include <algorithm>
#include <utility>

namespace kestrow::terminal {

void OutputQueue::append(std::string_view bytes)
{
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

std::string OutputQueue::take()
{
    m_last_taken = m_text.size();
    return std::exchange(m_text, {});
}

bool OutputQueue::take_if_empty()
{
    if (!m_text.empty())
        return false;
    m_last_taken = 0;
    return true;
}

} // namespace kestrow::terminal
