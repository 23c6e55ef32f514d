/*
 * Tests a call's arguments against the command's table entry without running the body. Each value
 * goes through the same ArgTraits readers that the adapter uses, so both refuse the same values
 * with the same words.
 */
#include "core/adapter.h"

namespace kestrow {

namespace {

    ArgResult read_kind(ArgKind kind, nlohmann::json const* value)
    {
        // The readers return different value types; dropping the value and keeping the error gives
        // every case one return type.
        auto checked = [](auto result) -> ArgResult {
            if (!result)
                return std::unexpected(result.error());
            return {};
        };
        switch (kind) {
        case ArgKind::String:
            return checked(ArgTraits<std::string>::read(value));
        case ArgKind::OptionalString:
            return checked(ArgTraits<std::optional<std::string>>::read(value));
        case ArgKind::Boolean:
            return checked(ArgTraits<bool>::read(value));
        case ArgKind::TerminalId:
            return checked(ArgTraits<TerminalId>::read(value));
        case ArgKind::Count16:
            return checked(ArgTraits<std::uint16_t>::read(value));
        case ArgKind::Number8:
            return checked(ArgTraits<std::uint8_t>::read(value));
        case ArgKind::OptionalNumber32:
            return checked(ArgTraits<std::optional<std::uint32_t>>::read(value));
        }
        return {};
    }

} // namespace

ArgResult check_arguments(CommandEntry const& entry, nlohmann::json const& args)
{
    for (auto const& arg : entry.args()) {
        // An absent key arrives here as null, which the optional kinds accept and the others
        // refuse.
        auto read = read_kind(arg.kind, find_argument(args, arg.key));
        if (!read)
            return std::unexpected(argument_error(entry.name, arg.key, read.error()));
    }
    return {};
}

} // namespace kestrow
