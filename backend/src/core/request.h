#pragma once

#include <expected>
#include <nlohmann/json.hpp>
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

// `value` as the command table takes arguments (objects without key order), its strings moved rather than
// copied: a call's arguments can hold 64 MiB. Recurses once per level of nesting, which decode_request
// bounds.
nlohmann::json unordered_json(nlohmann::ordered_json&& value);

} // namespace kestrow
