#include "core/request.h"

#include <fmt/format.h>

namespace kestrow {

namespace {

    // Copying, converting and printing a JSON value recurse once per level of nesting, so a deep enough
    // value would exhaust a thread's stack; no command's arguments come near this depth.
    constexpr std::size_t max_nesting = 64;

    // Whether the arrays and objects of `text` nest deeper than `limit`, counting brackets outside strings.
    bool nests_deeper_than(std::string_view text, std::size_t limit)
    {
        std::size_t depth = 0;
        bool in_string = false;
        bool escaped = false;
        for (char c : text) {
            if (in_string) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"')
                    in_string = false;
            } else if (c == '"') {
                in_string = true;
            } else if (c == '[' || c == '{') {
                if (++depth > limit)
                    return true;
            } else if ((c == ']' || c == '}') && depth > 0) {
                --depth;
            }
        }
        return false;
    }

} // namespace

std::expected<Request, std::string> decode_request(std::string_view text)
{
    if (nests_deeper_than(text, max_nesting))
        return std::unexpected(fmt::format("the request nests deeper than {} levels", max_nesting));
    auto request = nlohmann::ordered_json::parse(text, nullptr, false);
    if (request.is_discarded())
        return std::unexpected("the request is not valid JSON");
    auto command = request.find("cmd");
    if (!request.is_object() || command == request.end() || !command->is_string())
        return std::unexpected("the request needs a \"cmd\" string");
    auto args = request.find("args");
    return Request {
        .command = command->get<std::string>(),
        .args = args == request.end() ? nlohmann::ordered_json::object() : std::move(*args),
    };
}

nlohmann::json unordered_json(nlohmann::ordered_json&& value)
{
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::object: {
        auto object = nlohmann::json::object();
        for (auto& [key, member] : value.get_ref<nlohmann::ordered_json::object_t&>())
            object[key] = unordered_json(std::move(member));
        return object;
    }
    case nlohmann::ordered_json::value_t::array: {
        auto array = nlohmann::json::array();
        auto& items = value.get_ref<nlohmann::ordered_json::array_t&>();
        array.get_ref<nlohmann::json::array_t&>().reserve(items.size());
        for (auto& item : items)
            array.push_back(unordered_json(std::move(item)));
        return array;
    }
    case nlohmann::ordered_json::value_t::string:
        return nlohmann::json(std::move(value.get_ref<std::string&>()));
    default:
        // Numbers, booleans and null: nothing to move.
        return nlohmann::json(value);
    }
}

} // namespace kestrow
