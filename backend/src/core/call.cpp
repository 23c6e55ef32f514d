#include "core/call.h"

namespace kestrow {

void Reply::resolve(nlohmann::ordered_json const& value)
{
    // Every text the bodies produce is valid UTF-8; replacing keeps a stray byte from turning an answer into
    // an exception.
    send(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

} // namespace kestrow
