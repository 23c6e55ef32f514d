#pragma once

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// The kinds of keyed arguments a command takes. The C++ type a body receives fixes the kind:
// std::string, std::optional<std::string>, bool, TerminalId, std::uint16_t, std::uint8_t and
// std::optional<std::uint32_t>, in the order below.
enum class ArgKind : std::uint8_t {
    String,
    OptionalString,
    Boolean,
    TerminalId,
    Count16,
    Number8,
    OptionalNumber32,
};

using TerminalId = std::uint64_t;

// Why a value was refused, before the key and the command are added.
using ArgResult = std::expected<void, std::string>;

// The argument object's value under `key`: null when the payload is not an object or the key is absent.
nlohmann::json const* find_argument(nlohmann::json const& args, std::string_view key);

// Reads one argument; `value` is null when the key is absent. The error is the reason it was refused.
std::expected<std::string, std::string> read_string(nlohmann::json const* value);
std::expected<std::optional<std::string>, std::string> read_optional_string(nlohmann::json const* value);
std::expected<bool, std::string> read_boolean(nlohmann::json const* value);
std::expected<std::uint64_t, std::string> read_unsigned(
    nlohmann::json const* value, std::uint64_t max, std::string_view expected);
std::expected<std::optional<std::uint32_t>, std::string> read_optional_number32(nlohmann::json const* value);

// The argument error a page receives: it names the key, the command and the reason.
std::string argument_error(std::string_view command, std::string_view key, std::string_view reason);

// A number read within the range of T, as T.
template<class T>
std::expected<T, std::string> narrowed(std::expected<std::uint64_t, std::string> number)
{
    if (!number)
        return std::unexpected(std::move(number.error()));
    return static_cast<T>(*number);
}

template<class T>
struct ArgTraits;

template<>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static auto read(nlohmann::json const* value) { return read_string(value); }
};

template<>
struct ArgTraits<std::optional<std::string>> {
    static constexpr ArgKind kind = ArgKind::OptionalString;
    static auto read(nlohmann::json const* value) { return read_optional_string(value); }
};

template<>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Boolean;
    static auto read(nlohmann::json const* value) { return read_boolean(value); }
};

template<>
struct ArgTraits<TerminalId> {
    static constexpr ArgKind kind = ArgKind::TerminalId;
    static auto read(nlohmann::json const* value)
    {
        return read_unsigned(value, UINT64_MAX, "a terminal id (u64)");
    }
};

template<>
struct ArgTraits<std::uint16_t> {
    static constexpr ArgKind kind = ArgKind::Count16;
    static std::expected<std::uint16_t, std::string> read(nlohmann::json const* value)
    {
        return narrowed<std::uint16_t>(read_unsigned(value, UINT16_MAX, "u16"));
    }
};

template<>
struct ArgTraits<std::uint8_t> {
    static constexpr ArgKind kind = ArgKind::Number8;
    static std::expected<std::uint8_t, std::string> read(nlohmann::json const* value)
    {
        return narrowed<std::uint8_t>(read_unsigned(value, UINT8_MAX, "u8"));
    }
};

template<>
struct ArgTraits<std::optional<std::uint32_t>> {
    static constexpr ArgKind kind = ArgKind::OptionalNumber32;
    static auto read(nlohmann::json const* value) { return read_optional_number32(value); }
};

} // namespace kestrow
