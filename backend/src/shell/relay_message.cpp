/*
 * Turns script values posted by a page into typed requests, checking each field's type before
 * converting it, so a value of the wrong shape gives an empty result. Shell::receive_message tries
 * AnswerPieceRequest first and RelayMessage second, and rejects the call when both come back
 * empty.
 */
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

    // A property the object lacks comes back as undefined, which the callers' type checks then
    // refuse.
    GObjectRef<JSCValue> property_of(JSCValue* object, char const* name)
    {
        return GObjectRef<JSCValue>::adopt(jsc_value_object_get_property(object, name));
    }

    // Empty when `value` is no whole number from 0 to the largest a script number holds exactly.
    std::optional<std::uint64_t> whole_number(JSCValue* value)
    {
        if (!jsc_value_is_number(value))
            return std::nullopt;
        auto number = jsc_value_to_double(value);
        // NaN fails the comparisons and infinity the upper bound, so the cast below stays in
        // range; 1.5 fails because its floor is 1.
        if (!(number >= 0 && number <= max_safe_integer && number == std::floor(number)))
            return std::nullopt;
        return std::uint64_t(number);
    }

} // namespace

std::optional<RelayMessage> RelayMessage::read(JSCValue* message)
{
    if (jsc_value_is_string(message))
        return RelayMessage(utf8_of(message), std::nullopt);
    if (!jsc_value_is_object(message))
        return std::nullopt;
    auto call = whole_number(property_of(message, "call").get());
    auto text = property_of(message, "text");
    auto last = property_of(message, "last");
    // Call number 0 is refused, while an answer request may carry 0 in either field.
    if (!call || *call == 0 || !jsc_value_is_string(text.get()) || !jsc_value_is_boolean(last.get()))
        return std::nullopt;
    return RelayMessage(utf8_of(text.get()), Piece {*call, bool(jsc_value_to_boolean(last.get()))});
}

std::optional<AnswerPieceRequest> AnswerPieceRequest::read(JSCValue* message)
{
    if (!jsc_value_is_object(message))
        return std::nullopt;
    auto answer = whole_number(property_of(message, "answer").get());
    auto piece = whole_number(property_of(message, "piece").get());
    if (!answer || !piece)
        return std::nullopt;
    return AnswerPieceRequest {*answer, *piece};
}

// The view points into the bytes this message holds, so it must not outlive them.
std::string_view RelayMessage::text() const
{
    gsize size = 0;
    auto const* data = static_cast<char const*>(g_bytes_get_data(m_text.get(), &size));
    return {data, size};
}

} // namespace kestrow
