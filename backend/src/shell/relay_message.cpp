#include "shell/relay_message.h"

#include <cmath>

namespace kestrow {

namespace {

    // The largest integer a script number holds exactly.
    constexpr double max_safe_integer = 0x1p53 - 1;

    GBytesPtr utf8_of(JSCValue* string)
    {
        return GBytesPtr(jsc_value_to_string_as_bytes(string));
    }

} // namespace

std::optional<RelayMessage> RelayMessage::read(JSCValue* message)
{
    if (jsc_value_is_string(message))
        return RelayMessage(utf8_of(message), std::nullopt);
    if (!jsc_value_is_object(message))
        return std::nullopt;
    auto property = [message](char const* name) {
        return GObjectRef<JSCValue>::adopt(jsc_value_object_get_property(message, name));
    };
    auto call = property("call");
    auto text = property("text");
    auto last = property("last");
    if (!jsc_value_is_number(call.get()) || !jsc_value_is_string(text.get())
        || !jsc_value_is_boolean(last.get()))
        return std::nullopt;
    auto number = jsc_value_to_double(call.get());
    if (!(number >= 1 && number <= max_safe_integer && number == std::floor(number)))
        return std::nullopt;
    return RelayMessage(
        utf8_of(text.get()), Piece {std::uint64_t(number), bool(jsc_value_to_boolean(last.get()))});
}

std::string_view RelayMessage::text() const
{
    gsize size = 0;
    auto const* data = static_cast<char const*>(g_bytes_get_data(m_text.get(), &size));
    return {data, size};
}

} // namespace kestrow
