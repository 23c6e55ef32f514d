#include "storage/settings_token.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace kestrow {

namespace {

    constexpr std::string_view token_key = "githubToken";

    struct Span {
        std::size_t begin;
        std::size_t end;
    };

    // Walks the members of a top-level JSON object without building it. Every step checks its bounds, so a
    // malformed text ends the walk instead of running past its end.
    class ObjectScanner {
    public:
        explicit ObjectScanner(std::string_view text) : m_text(text) { }

        // The value spans of the top-level `githubToken` members that hold strings, in text order; nullopt
        // when the text is not an object.
        std::optional<std::vector<Span>> token_values()
        {
            std::vector<Span> spans;
            skip_blanks();
            if (!take('{'))
                return std::nullopt;
            skip_blanks();
            if (take('}'))
                return spans;
            while (true) {
                skip_blanks();
                auto key = string_span();
                skip_blanks();
                if (!key || !take(':'))
                    return std::nullopt;
                skip_blanks();
                auto value = value_span();
                if (!value)
                    return std::nullopt;
                if (m_text[value->begin] == '"' && decoded(*key) == token_key)
                    spans.push_back(*value);
                skip_blanks();
                if (take('}'))
                    return spans;
                if (!take(','))
                    return std::nullopt;
            }
        }

        // A JSON string literal's value; "" for one that does not decode (it then names no key we look for).
        std::string decoded(Span span) const
        {
            auto value
                = nlohmann::json::parse(m_text.substr(span.begin, span.end - span.begin), nullptr, false);
            return value.is_string() ? value.get<std::string>() : std::string();
        }

    private:
        void skip_blanks()
        {
            while (m_pos < m_text.size()
                && std::string_view(" \t\n\r").find(m_text[m_pos]) != std::string_view::npos)
                ++m_pos;
        }

        bool take(char c)
        {
            if (m_pos >= m_text.size() || m_text[m_pos] != c)
                return false;
            ++m_pos;
            return true;
        }

        std::optional<Span> string_span()
        {
            auto begin = m_pos;
            if (!take('"'))
                return std::nullopt;
            while (m_pos < m_text.size()) {
                char c = m_text[m_pos++];
                if (c == '"')
                    return Span {begin, m_pos};
                if (c == '\\')
                    ++m_pos;
            }
            return std::nullopt;
        }

        std::optional<Span> value_span()
        {
            auto begin = m_pos;
            if (m_pos >= m_text.size())
                return std::nullopt;
            char c = m_text[m_pos];
            if (c == '"')
                return string_span();
            if (c == '{' || c == '[')
                return nested_span();
            while (m_pos < m_text.size()
                && std::string_view(",}] \t\n\r").find(m_text[m_pos]) == std::string_view::npos)
                ++m_pos;
            if (m_pos == begin)
                return std::nullopt;
            return Span {begin, m_pos};
        }

        // An object or array, with the strings inside it skipped whole so their brackets do not count.
        std::optional<Span> nested_span()
        {
            auto begin = m_pos;
            std::size_t depth = 0;
            while (m_pos < m_text.size()) {
                char c = m_text[m_pos];
                if (c == '"') {
                    if (!string_span())
                        return std::nullopt;
                    continue;
                }
                ++m_pos;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return Span {begin, m_pos};
            }
            return std::nullopt;
        }

        std::string_view m_text;
        std::size_t m_pos = 0;
    };

    std::string replaced(std::string_view text, Span span, std::string_view value)
    {
        std::string out(text.substr(0, span.begin));
        out += value;
        out += text.substr(span.end);
        return out;
    }

} // namespace

std::optional<TokenField> find_token_field(std::string_view settings_text)
{
    ObjectScanner scanner(settings_text);
    auto spans = scanner.token_values();
    if (!spans)
        return std::nullopt;
    TokenField field {.blanked = std::string(settings_text), .has_slot = !spans->empty()};
    if (spans->empty())
        return field;
    field.token = scanner.decoded(spans->back());
    // From the last span backwards, so the earlier offsets stay valid.
    for (auto span = spans->rbegin(); span != spans->rend(); ++span)
        field.blanked = replaced(field.blanked, *span, "\"\"");
    return field;
}

std::string with_token(std::string_view settings_text, std::string_view token)
{
    auto spans = ObjectScanner(settings_text).token_values();
    if (!spans || spans->empty())
        return std::string(settings_text);
    auto literal
        = nlohmann::json(std::string(token)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return replaced(settings_text, spans->back(), literal);
}

} // namespace kestrow
