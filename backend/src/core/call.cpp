#include "core/call.h"

#include "base/json_text.h"
#include "base/text.h"

namespace kestrow {

void Reply::resolve(nlohmann::ordered_json const& value)
{
    // Every text the bodies produce is valid UTF-8; replacing keeps a stray byte from turning an answer into
    // an exception.
    send(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void Reply::resolve_text(std::string_view text)
{
    if (is_utf8(text))
        return send(json_string_literal(text));
    resolve(nlohmann::ordered_json(text));
}

} // namespace kestrow
