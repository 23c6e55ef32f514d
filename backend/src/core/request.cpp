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

    // Takes the members of a call's head as the parser reads them, and stops at the first value it has no use
    // for: anything nested inside the arguments, an array or object beside them, or the end of the bytes.
    class HeadReader final : public nlohmann::json_sax<nlohmann::json> {
    public:
        std::optional<std::string> command;
        nlohmann::json args = nlohmann::json::object();

        bool null() override { return member(nullptr); }
        bool boolean(bool value) override { return member(value); }
        bool number_integer(number_integer_t value) override { return member(value); }
        bool number_unsigned(number_unsigned_t value) override { return member(value); }
        bool number_float(number_float_t value, string_t const&) override { return member(value); }
        bool string(string_t& value) override { return member(std::move(value)); }
        bool binary(binary_t&) override { return false; }
        bool key(string_t& name) override
        {
            m_key = std::move(name);
            return true;
        }
        bool start_object(std::size_t) override
        {
            // The call itself, then its arguments.
            if (m_depth != 0 && !(m_depth == 1 && m_key == "args"))
                return false;
            ++m_depth;
            return true;
        }
        bool end_object() override { return --m_depth > 0; }
        bool start_array(std::size_t) override { return false; }
        bool end_array() override { return false; }
        bool parse_error(std::size_t, std::string const&, nlohmann::detail::exception const&) override
        {
            return false;
        }

    private:
        bool member(nlohmann::json value)
        {
            if (m_depth == 1 && m_key == "cmd" && value.is_string())
                command = value.get<std::string>();
            else if (m_depth == 2)
                args[m_key] = std::move(value);
            return true;
        }

        int m_depth = 0;
        std::string m_key;
    };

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

std::optional<RequestHead> decode_request_head(std::string_view text)
{
    auto head = text.substr(0, request_head_bytes);
    HeadReader reader;
    // Not strict, and its outcome unused: the bytes end inside the call, where the reader stops.
    [[maybe_unused]] auto ended = nlohmann::json::sax_parse(
        head.begin(), head.end(), &reader, nlohmann::json::input_format_t::json, false);
    if (!reader.command)
        return std::nullopt;
    return RequestHead {.command = std::move(*reader.command), .args = std::move(reader.args)};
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
