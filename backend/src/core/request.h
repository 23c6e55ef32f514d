#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kestrow {

// One call as the bridge and the command driver receive it: {"cmd": NAME, "args": {...}}.
struct Request {
    std::string command;
    // The "args" value as sent, an empty object when there is none; the keys keep their order.
    nlohmann::ordered_json args;
};

// Reads the text of one call. Refused with a clear error when it is no JSON, has no "cmd" string, or nests
// arrays and objects deeper than any call needs.
std::expected<Request, std::string> decode_request(std::string_view text);

// What the first bytes of a long call's text tell before the whole text is read: its command and its first
// arguments, those whose values are numbers, strings, booleans or null and end within the first
// request_head_bytes. The pages write the command and then the arguments that name a call's lane first (a
// terminal id, a project root), ahead of any long text.
struct RequestHead {
    std::string command;
    // An object, without key order, as the command table takes arguments.
    nlohmann::json args = nlohmann::json::object();
};

// Enough for a command, a terminal id and a project root of the longest path.
inline constexpr std::size_t request_head_bytes = 8 * 1024;

// Reads the head of a call's text, looking at no more than its first request_head_bytes; none when they
// name no "cmd" string.
std::optional<RequestHead> decode_request_head(std::string_view text);

// `value` as the command table takes arguments (objects without key order), its strings moved rather than
// copied: a call's arguments can hold 64 MiB. Recurses once per level of nesting, which decode_request
// bounds.
nlohmann::json unordered_json(nlohmann::ordered_json&& value);

} // namespace kestrow
