/*
 * Turns JSON text into checked records, or into a plain document, with errors as text. The
 * parser's events go to a builder that grows the document and notes repeated keys by the address
 * of their object. A release is then read field by field through a view that accepts an object or
 * an array, and the first fault ends the reading. The builder must outlive that reading, since the
 * notes live in it; a manifest skips the field checks and can be written back as compact text.
 */
#include "update/release_records.h"

#include <fmt/format.h>
#include <map>
#include <set>

namespace kestrow::update {

namespace {

    using Json = nlohmann::json;

    constexpr std::size_t max_depth = 128;

    // Builds a document from the reader's events, refusing nesting deeper than `max_depth`. Keys given twice
    // keep their last value; which keys were repeated in which object is noted for the release reader.
    class DocumentBuilder {
    public:
        using Duplicates = std::map<Json::object_t const*, std::set<std::string, std::less<>>>;

        // Keeps just a view, so the text must outlive the builder; errors need it to work out
        // their line and column.
        explicit DocumentBuilder(std::string_view text) : m_text(text) { }

        bool null() { return add(nullptr); }
        bool boolean(bool value) { return add(value); }
        bool number_integer(Json::number_integer_t value) { return add(value); }
        bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
        bool number_float(Json::number_float_t value, Json::string_t const&) { return add(value); }
        bool string(Json::string_t& value) { return add(std::move(value)); }
        bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

        bool start_object(std::size_t) { return open(Json::object()); }
        bool start_array(std::size_t) { return open(Json::array()); }
        bool end_object() { return close(); }
        bool end_array() { return close(); }

        bool key(Json::string_t& key)
        {
            // A key arrives only while an object is innermost, so taking it as object_t holds. The
            // note is keyed by the object_t itself, which nlohmann::json keeps on the heap: it
            // stays at its address when the Json value around it is moved.
            auto& object = m_open.back()->get_ref<Json::object_t&>();
            if (object.contains(key))
                m_duplicates[&object].insert(key);
            m_key = std::move(key);
            return true;
        }

        bool parse_error(std::size_t position, std::string const&, nlohmann::detail::exception const& error)
        {
            // The library's text: "[json.exception.parse_error.101] parse error at line 1, column 2: syntax
            // error while parsing value - invalid literal; last read: '...'; expected ...". The fault after
            // the position is kept, without the text read, which says nothing a position does not.
            std::string_view what = error.what();
            // The first ": " follows the library's position, so cutting there drops the exception
            // tag and the position it printed.
            auto colon = what.find(": ");
            std::string fault(colon == std::string_view::npos ? what : what.substr(colon + 2));
            if (auto read = fault.find("; last read: '"); read != std::string::npos) {
                // The 14 skips the marker "; last read: '" itself, so the search starts inside the
                // quoted text. The erase takes the closing quote too, and what follows, such as ";
                // expected ...", stays.
                auto end = fault.find("'", read + 14);
                fault.erase(read, end == std::string::npos ? std::string::npos : end + 1 - read);
            }
            m_error = fmt::format("{} at {}", fault, line_and_column(position));
            return false;
        }

        [[nodiscard]] std::expected<Json, std::string> finish(bool parsed)
        {
            if (!parsed)
                return std::unexpected(m_error.empty() ? std::string("expected value") : m_error);
            // Moving hands over the root's object_t, so the addresses in m_duplicates still match
            // the returned document.
            return std::move(m_root);
        }

        [[nodiscard]] Duplicates const& duplicates() const { return m_duplicates; }

    private:
        std::string line_and_column(std::size_t position) const
        {
            auto read = m_text.substr(0, std::min(position, m_text.size()));
            std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(read, '\n'));
            auto last_break = read.rfind('\n');
            std::size_t column
                = last_break == std::string_view::npos ? read.size() : read.size() - last_break - 1;
            return fmt::format("line {} column {}", line, column);
        }

        // Stores the value where the document is being filled and returns its place there, so that
        // open() can keep a pointer to it. With nothing open, the value becomes the root.
        Json* place(Json value)
        {
            if (m_open.empty()) {
                m_root = std::move(value);
                return &m_root;
            }
            auto& parent = *m_open.back();
            if (parent.is_array()) {
                parent.get_ref<Json::array_t&>().push_back(std::move(value));
                return &parent.get_ref<Json::array_t&>().back();
            }
            // For a repeated key operator[] finds the old slot, so assigning to it makes the last
            // value win. m_key is still this object's key here: the keys of a nested object arrive
            // after that object has been placed.
            auto& slot = parent.get_ref<Json::object_t&>()[m_key];
            slot = std::move(value);
            return &slot;
        }

        bool add(Json value)
        {
            place(std::move(value));
            return true;
        }

        bool open(Json container)
        {
            // The check comes before the push: 128 containers may be open at once, and the 129th
            // is refused.
            if (m_open.size() == max_depth) {
                m_error = "recursion limit exceeded";
                return false;
            }
            m_open.push_back(place(std::move(container)));
            return true;
        }

        bool close()
        {
            m_open.pop_back();
            return true;
        }

        std::string_view m_text;
        Json m_root;
        // The containers being filled, innermost last. An array's elements may move when it grows, but only
        // the innermost container grows, so the pointers to its ancestors stay valid.
        std::vector<Json*> m_open;
        std::string m_key;
        std::string m_error;
        Duplicates m_duplicates;
    };

    std::string_view kind_of(Json const& value)
    {
        switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "floating point";
        case Json::value_t::string:
            return "string";
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        case Json::value_t::binary:
            return "bytes";
        case Json::value_t::discarded:
            return "value";
        }
        return "value";
    }

    std::unexpected<std::string> invalid_type(Json const& value, std::string_view expected)
    {
        return std::unexpected(fmt::format("invalid type: {}, expected {}", kind_of(value), expected));
    }

    // A record's fields, in their order, from an object or from an array of exactly that many values.
    class Fields {
    public:
        using Lookup = std::expected<Json const*, std::string>;

        // Checks the shape of the record before a field is read. Errors name it by `record_name`;
        // `names` gives the order that get() indexes by, so for a GitHubAsset the array ["a", 7]
        // reads as name "a" and id 7. The result points to `record`, which must outlive it.
        static std::expected<Fields, std::string> of(Json const& record, std::string_view record_name,
            std::vector<std::string_view> names, DocumentBuilder::Duplicates const& duplicates)
        {
            auto expected_kind = fmt::format("struct {}", record_name);
            if (record.is_array()) {
                // Optional fields count too: a release given as an array needs three values, with
                // null for no body.
                if (record.size() != names.size())
                    return std::unexpected(
                        fmt::format("invalid length {}, expected struct {} with {} elements", record.size(),
                            record_name, names.size()));
                return Fields(record, std::move(names));
            }
            if (!record.is_object())
                return invalid_type(record, expected_kind);
            if (auto repeated = duplicates.find(&record.get_ref<Json::object_t const&>());
                repeated != duplicates.end()) {
                // Only the record's own fields are looked up; a repeated key outside `names` does
                // not fail the record.
                for (auto name : names) {
                    if (repeated->second.contains(name))
                        return std::unexpected(fmt::format("duplicate field `{}`", name));
                }
            }
            return Fields(record, std::move(names));
        }

        // The field's value, null when an optional one is absent; a missing required field fails.
        [[nodiscard]] Lookup get(std::size_t index, bool required) const
        {
            if (m_record->is_array())
                return &(*m_record)[index];
            auto found = m_record->find(std::string(m_names[index]));
            // A key present with null counts as found, so a required field set to null passes here
            // and fails at the caller's type check.
            if (found != m_record->end())
                return &*found;
            if (required)
                return std::unexpected(fmt::format("missing field `{}`", m_names[index]));
            return &null_value();
        }

    private:
        Fields(Json const& record, std::vector<std::string_view> names)
            : m_record(&record)
            , m_names(std::move(names))
        {
        }

        static Json const& null_value()
        {
            static Json const value;
            return value;
        }

        Json const* m_record;
        std::vector<std::string_view> m_names;
    };

    std::expected<GitHubAsset, std::string> read_asset(
        Json const& record, DocumentBuilder::Duplicates const& seen)
    {
        auto fields = Fields::of(record, "GitHubAsset", {"name", "id"}, seen);
        if (!fields)
            return std::unexpected(fields.error());
        auto name = fields->get(0, true);
        if (!name)
            return std::unexpected(name.error());
        if (!(*name)->is_string())
            return invalid_type(**name, "a string");
        // 2^64 is too big for the reader's unsigned type and becomes a float, so it fails the
        // check below as "floating point"; -1 fails as "integer".
        auto id = fields->get(1, true);
        if (!id)
            return std::unexpected(id.error());
        // An integer that fits 64 unsigned bits: the reader keeps those as unsigned, negative ones as signed.
        if (!(*id)->is_number_unsigned())
            return invalid_type(**id, "u64");
        return GitHubAsset {.name = (*name)->get<std::string>(), .id = (*id)->get<std::uint64_t>()};
    }

    std::expected<Json, std::string> read_document(std::string_view text, DocumentBuilder& builder)
    {
        // The last argument makes the parse strict: further text after the value is an error, not
        // ignored.
        bool parsed = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, true);
        return builder.finish(parsed);
    }

} // namespace

std::expected<GitHubRelease, std::string> read_release(std::string_view bytes)
{
    DocumentBuilder builder(bytes);
    auto document = read_document(bytes, builder);
    if (!document)
        return std::unexpected(document.error());
    auto const& seen = builder.duplicates();
    auto fields = Fields::of(*document, "GitHubRelease", {"tag_name", "body", "assets"}, seen);
    if (!fields)
        return std::unexpected(fields.error());

    GitHubRelease release;
    auto tag = fields->get(0, true);
    if (!tag)
        return std::unexpected(tag.error());
    if (!(*tag)->is_string())
        return invalid_type(**tag, "a string");
    release.tag_name = (*tag)->get<std::string>();

    // get() fails for nothing but a missing required field, so the optional body can be
    // dereferenced without a check. An absent body and a null one both leave release.body empty.
    auto body = fields->get(1, false);
    if (!(*body)->is_null() && !(*body)->is_string())
        return invalid_type(**body, "a string");
    if ((*body)->is_string())
        release.body = (*body)->get<std::string>();

    auto assets = fields->get(2, true);
    if (!assets)
        return std::unexpected(assets.error());
    if (!(*assets)->is_array())
        return invalid_type(**assets, "a sequence");
    for (auto const& record : **assets) {
        auto asset = read_asset(record, seen);
        if (!asset)
            return std::unexpected(asset.error());
        release.assets.push_back(std::move(*asset));
    }
    return release;
}

std::expected<nlohmann::json, std::string> read_manifest(std::string_view text)
{
    DocumentBuilder builder(text);
    return read_document(text, builder);
}

std::expected<std::string, std::string> write_manifest(nlohmann::json const& manifest)
{
    // dump() throws when a string is not valid UTF-8; callers get that as an error value instead.
    try {
        return manifest.dump();
    } catch (nlohmann::json::exception const& error) {
        return std::unexpected(std::string(error.what()));
    }
}

} // namespace kestrow::update
