#include "core/page_answer.h"

#include "base/json_text.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace kestrow {

std::string page_answer(Answer const& answer)
{
    if (!answer) {
        nlohmann::ordered_json rejected {{"ok", false}, {"error", answer.error()}};
        return rejected.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
    if (auto text = json_string_value(*answer))
        return text->insert(0, 1, 'T');
    // A value can be tens of MiB: its envelope is sized once and filled, where a formatted string grows step
    // by step and copies it each time.
    constexpr std::string_view head = "{\"ok\":true,\"value\":";
    std::string envelope;
    envelope.reserve(head.size() + answer->size() + 1);
    envelope.append(head).append(*answer).push_back('}');
    return envelope;
}

} // namespace kestrow
