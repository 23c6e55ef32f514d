/*
 * Turns the values of a call's argument object into C++ values, or into the reason for refusing
 * them. find_argument looks a key up, a reader checks the type and range of what it found, and
 * argument_error puts the key and command around the reason.
 */
#include "core/arguments.h"

#include "base/error_text.h"

#include <fmt/format.h>

namespace kestrow {

namespace {

    std::string describe(nlohmann::json const& value)
    {
        switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return fmt::format("boolean `{}`", value.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return fmt::format("integer `{}`", value.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return fmt::format("integer `{}`", value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float:
            // dump() keeps the fraction of a whole number, so 3.0 is not shown like the integer 3.
            return fmt::format("floating point `{}`", value.dump());
        case nlohmann::json::value_t::string:
            // Dumping the text as JSON adds the quotes and escapes control characters; the replace
            // handler keeps invalid UTF-8 from throwing while an error is being written.
            return fmt::format("string {}",
                nlohmann::json(echoed_input(value.get_ref<std::string const&>()))
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        case nlohmann::json::value_t::array:
            return "sequence";
        case nlohmann::json::value_t::object:
            return "map";
        case nlohmann::json::value_t::binary:
            return "byte array";
        case nlohmann::json::value_t::discarded:
            return "discarded value";
        }
        return "value";
    }

    std::string missing()
    {
        return "missing required key";
    }

    // A boolean where text is wanted gives "invalid type: boolean `true`, expected a string".
    std::string wrong(nlohmann::json const& value, std::string_view expected)
    {
        return fmt::format("invalid type: {}, expected {}", describe(value), expected);
    }

} // namespace

// The result points into `args`, so it must not outlive it.
nlohmann::json const* find_argument(nlohmann::json const& args, std::string_view key)
{
    if (!args.is_object())
        return nullptr;
    auto found = args.find(key);
    return found == args.end() ? nullptr : &*found;
}

std::expected<std::string, std::string> read_string(nlohmann::json const* value)
{
    if (!value)
        return std::unexpected(missing());
    if (!value->is_string())
        return std::unexpected(wrong(*value, "a string"));
    return value->get<std::string>();
}

std::expected<std::optional<std::string>, std::string> read_optional_string(nlohmann::json const* value)
{
    // Absent and null mean the same here, while an empty string is still a value.
    if (!value || value->is_null())
        return std::optional<std::string>();
    if (!value->is_string())
        return std::unexpected(wrong(*value, "a string or null"));
    return value->get<std::string>();
}

std::expected<bool, std::string> read_boolean(nlohmann::json const* value)
{
    if (!value)
        return std::unexpected(missing());
    if (!value->is_boolean())
        return std::unexpected(wrong(*value, "a boolean"));
    return value->get<bool>();
}

// With max 65535 and expected "u16", 70000 and -1 are each an invalid value, while 1.0 and "5" are
// each an invalid type.
std::expected<std::uint64_t, std::string> read_unsigned(
    nlohmann::json const* value, std::uint64_t max, std::string_view expected)
{
    if (!value)
        return std::unexpected(missing());
    // The JSON reader keeps numbers written with a fraction or an exponent, and integers beyond 64 bits, as
    // floating point values; only the two integer types are accepted.
    bool non_negative
        = value->is_number_unsigned() || (value->is_number_integer() && value->get<std::int64_t>() >= 0);
    // The unsigned test comes first because is_number_integer() is also true of unsigned values:
    // 18446744073709551615 read as a signed number would be -1.
    if (non_negative) {
        auto number = value->get<std::uint64_t>();
        if (number > max)
            return std::unexpected(fmt::format("invalid value: integer `{}`, expected {}", number, expected));
        return number;
    }
    // Only negative integers are left here: the type is right and the range is not.
    if (value->is_number_integer())
        return std::unexpected(
            fmt::format("invalid value: integer `{}`, expected {}", value->get<std::int64_t>(), expected));
    return std::unexpected(wrong(*value, expected));
}

std::expected<std::optional<std::uint32_t>, std::string> read_optional_number32(nlohmann::json const* value)
{
    if (!value || value->is_null())
        return std::optional<std::uint32_t>();
    // The maximum passed here is what keeps the cast in narrowed() from losing bits.
    auto number = narrowed<std::uint32_t>(read_unsigned(value, UINT32_MAX, "u32 or null"));
    if (!number)
        return std::unexpected(std::move(number.error()));
    return std::optional<std::uint32_t>(*number);
}

std::string argument_error(std::string_view command, std::string_view key, std::string_view reason)
{
    // For example, "invalid args `id` for command `close`: missing required key".
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

} // namespace kestrow
