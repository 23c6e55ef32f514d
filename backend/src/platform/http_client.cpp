/*
 * Fetches a URL with a GET through libcurl and returns either a Response or an Error with a
 * display text. Client::get checks the headers, then takes one hop at a time: it checks the URL,
 * sets up the reused handle and lets curl call on_header and on_body. These fill a Transfer that
 * get owns, and they can stop curl early by returning 0. Afterwards get reads the Transfer
 * together with curl's result to tell a deliberate stop from a failure, then follows a redirect or
 * returns. The text helpers after it, such as body_text, work on finished values and need no
 * Client.
 */
#include "platform/http_client.h"

#include "base/text.h"

#include <algorithm>
#include <charconv>
#include <curl/curl.h>
#include <fmt/format.h>
#include <mutex>

namespace kestrow::http {

namespace {

    // Counts followed redirects, not requests: get may send six requests, and fails if the sixth
    // is answered by yet another redirect.
    constexpr int max_redirects = 5;

    // curl_global_init has to run before other curl use, and call_once makes that hold when
    // several threads create their first Client together.
    void init_curl_once()
    {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    struct SlistDeleter {
        void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    };
    using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

    struct UrlDeleter {
        void operator()(CURLU* url) const { curl_url_cleanup(url); }
    };

    // Owns a string that curl allocated, which must go back through curl_free rather than delete
    // or free. A null pointer is harmless there, so a failed curl_url_get needs no special case.
    struct CurlString {
        char* text = nullptr;
        ~CurlString() { curl_free(text); }
    };

    // Copies one part out of a parsed URL; nullopt when the URL lacks that part. `flags` goes to
    // curl unchanged, which is how origin_of asks for the default port.
    std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0)
    {
        CurlString value;
        if (curl_url_get(url, part, &value.text, flags) != CURLUE_OK || !value.text)
            return std::nullopt;
        return std::string(value.text);
    }

    std::string lower(std::string_view text)
    {
        std::string lowered(text);
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char holding a byte above 0x7f can be.
        std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
        return lowered;
    }

    // Which step of get failed. It picks the wording in failure_text and, in failed, the stage:
    // Body alone maps to Stage::Body, the other three to Stage::Request.
    enum class Failure : std::uint8_t {
        Builder,
        Sending,
        Redirect,
        Body,
    };

    std::string failure_text(Failure failure, std::string_view url)
    {
        switch (failure) {
        case Failure::Builder:
            return fmt::format("builder error for url ({})", url);
        case Failure::Sending:
            return fmt::format("error sending request for url ({})", url);
        case Failure::Redirect:
            return fmt::format("error following redirect for url ({})", url);
        case Failure::Body:
            return fmt::format("request or response body error for url ({})", url);
        }
        // Reached only by a value outside the enum; with no default label, compilers can still
        // warn when a new Failure is not handled above.
        return {};
    }

    Error failed(Failure failure, std::string_view url)
    {
        return {
            .stage = failure == Failure::Body ? Error::Stage::Body : Error::Stage::Request,
            .text = failure_text(failure, url),
        };
    }

    // What one transfer has seen so far; the callbacks fill it.
    struct Transfer {
        // Borrowed from get's caller for the length of the transfer; the callbacks read the limits
        // and on_chunk through it.
        Request const* request = nullptr;
        long status = 0;
        std::optional<std::string> content_type;
        std::optional<std::uint64_t> content_length;
        std::optional<std::string> location;
        // Set at the blank line that ends a response's headers. It separates an error while
        // sending from a body that was cut short.
        bool headers_done = false;
        // The body is not wanted (a redirect or a failure status) or is too long: the transfer stops.
        bool stopped_at_headers = false;
        bool over_limit = false;
        std::string body;
    };

    // Why a body that had begun ended early. A stall and the whole request's time limit both end a transfer
    // as a time-out; it is a stall when the request's own time was not yet up.
    Error::Cut cut_of(Transfer const& transfer, CURLcode result, std::chrono::steady_clock::duration elapsed)
    {
        // Tested first because a callback that returns 0 makes curl report a write error, which
        // the switch below would turn into Unknown.
        if (transfer.over_limit)
            return Error::Cut::TooLong;
        auto const& limits = transfer.request->limits;
        switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            // With a total of 60 s, a time-out after 35 s is a stall and one after 60 s is
            // Unknown. Without a total, only the stall rule can end a body by time.
            return !limits.total || elapsed < *limits.total ? Error::Cut::Stalled : Error::Cut::Unknown;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
            return Error::Cut::Truncated;
        default:
            return Error::Cut::Unknown;
        }
    }

    // Builds the error for a response whose headers had arrived. `received` counts the bytes kept
    // in the body, so a piece refused for length is not included.
    Error body_failed(Transfer const& transfer, CURLcode result, std::chrono::steady_clock::duration elapsed,
        std::string_view url)
    {
        auto error = failed(Failure::Body, url);
        error.cut = cut_of(transfer, result, elapsed);
        error.received = transfer.body.size();
        error.announced = transfer.content_length;
        return error;
    }

    // Accepts digits only, to the very end: "120" gives 120, while "120, 120", "-1" and a number
    // beyond 64 bits give nullopt. The length then counts as not announced, and on_body still
    // enforces max_body by counting.
    std::optional<std::uint64_t> parse_length(std::string_view text)
    {
        std::uint64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    std::string_view trim_blanks(std::string_view text)
    {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty()
            && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
            text.remove_suffix(1);
        return text;
    }

    // The 3xx codes that get follows; others, such as 304, go back to the caller as plain
    // responses. As each request is a GET, the differences between these codes about keeping the
    // method do not matter.
    bool is_redirect(long status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    // curl calls this once for each header line, the closing blank line included. Returning the
    // line's length continues the transfer; any other count aborts it with a write error, which
    // get tells apart by the flags set here.
    std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) noexcept
    {
        auto& transfer = *static_cast<Transfer*>(user);
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new response begins (after an interim 1xx one, say): forget what the last one said.
            auto code_start = line.find(' ');
            long status = 0;
            // "HTTP/1.1 404 Not Found" has its first space at 8, so parsing starts at 9 and stops
            // after 404. Without a number the status stays 0, which is neither a success nor a
            // redirect.
            if (code_start != std::string_view::npos)
                std::from_chars(line.data() + code_start + 1, line.data() + line.size(), status);
            transfer.status = status;
            transfer.content_type.reset();
            transfer.content_length.reset();
            transfer.location.reset();
            return line.size();
        }
        auto trimmed = trim_blanks(line);
        if (trimmed.empty()) {
            // The blank line after an interim response does not end the headers: the final
            // response is still to come on the same transfer.
            if (transfer.status >= 100 && transfer.status < 200)
                return line.size();
            transfer.headers_done = true;
            bool wanted = is_success(transfer.status);
            // Refuses an announced length before a single body byte is read. A length equal to
            // max_body still passes.
            bool too_long = wanted && transfer.content_length
                && *transfer.content_length > transfer.request->limits.max_body;
            transfer.over_limit = too_long;
            if (!wanted || too_long) {
                // Marks a stop that is no error, so that get ignores curl's write error and uses
                // the status and Location gathered so far. A body that is too long is reported
                // through over_limit instead.
                transfer.stopped_at_headers = !too_long;
                return 0;
            }
            return line.size();
        }
        auto colon = trimmed.find(':');
        if (colon == std::string_view::npos)
            return line.size();
        // Header names are case-insensitive, so they are compared in lower case. When a header is
        // repeated, the last one wins.
        auto name = lower(trimmed.substr(0, colon));
        auto value = trim_blanks(trimmed.substr(colon + 1));
        if (name == "content-type")
            transfer.content_type = std::string(value);
        else if (name == "content-length")
            transfer.content_length = parse_length(value);
        else if (name == "location")
            transfer.location = std::string(value);
        return line.size();
    }

    // Called for each received piece, which has no fixed size. Returning 0 for a non-empty piece
    // makes curl abort the transfer.
    std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) noexcept
    {
        auto& transfer = *static_cast<Transfer*>(user);
        std::size_t length = size * count;
        // Checked before appending, so the body never grows past max_body: with a limit of 10 and
        // 8 bytes held, a piece of 3 is refused and the body stays at 8. The default limit of 0
        // refuses any non-empty body.
        if (transfer.body.size() + length > transfer.request->limits.max_body) {
            transfer.over_limit = true;
            return 0;
        }
        try {
            transfer.body.append(data, length);
            if (transfer.request->on_chunk)
                transfer.request->on_chunk(length, transfer.content_length);
        } catch (...) {
            // An exception from the append or from on_chunk must not unwind through curl's C code,
            // and would end the program at this noexcept boundary. It becomes a body failure with
            // Cut::Unknown, so a throwing on_chunk cancels the download but its exception is lost.
            return 0;
        }
        return length;
    }

} // namespace

// Sole owner of the curl easy handle, and with it of the connection cache. Copying is deleted
// because two owners would clean up the same handle. `easy` is null when curl could not create it;
// get checks for that.
struct Client::Handle {
    Handle() : easy(curl_easy_init()) { }
    ~Handle() { curl_easy_cleanup(easy); }
    Handle(Handle const&) = delete;
    Handle& operator=(Handle const&) = delete;
    CURL* easy;
};

Client::Client(std::optional<std::string> ca_file) : m_ca_file(std::move(ca_file))
{
    // Must come before the Handle is made: curl_easy_init would otherwise start curl's global
    // set-up itself, outside the once_flag.
    init_curl_once();
    m_handle = std::make_unique<Handle>();
}

// Defined here because Handle is incomplete in the header and unique_ptr needs the whole type to
// delete it. A moved-from Client has no Handle, so get must not be called on it until it is
// assigned again.
Client::~Client() = default;
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;

namespace {

    // One request in a chain of redirects. with_credential starts false and is worked out again
    // for each URL, so it does not carry over from the hop before.
    struct Hop {
        std::string url;
        bool with_credential = false;
    };

    // Checks what the transport allows before anything is sent: its scheme, and for the loopback transport
    // the host.
    bool allowed_url(std::string_view url, Transport transport)
    {
        std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
        if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
            return false;
        auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
        auto host = url_part(parsed.get(), CURLUPART_HOST);
        if (!scheme || !host)
            return false;
        switch (transport) {
        case Transport::Https:
            return *scheme == "https";
        case Transport::Loopback:
            // The host is compared as text, so "localhost" is refused even where it resolves to
            // the same address.
            return *scheme == "http" && *host == "127.0.0.1";
        }
        return false;
    }

    // Builds curl's linked list in the given order. nullopt means that memory ran out; an empty
    // input gives a null list, which is a valid result and adds no headers.
    std::optional<HeaderList> header_list(std::vector<Header const*> const& headers)
    {
        HeaderList list;
        for (auto const* header : headers) {
            auto line = header->name + ": " + header->value;
            auto* head = curl_slist_append(list.get(), line.c_str());
            if (!head)
                return std::nullopt;
            // curl_slist_append returns the same head for a list that is not empty. Ownership is
            // released first, since resetting to the pointer already held would free the list. If
            // the append failed above, `list` still owns the earlier entries and frees them.
            static_cast<void>(list.release());
            list.reset(head);
        }
        return list;
    }

    // A redirect's Location against the URL that answered it.
    std::optional<std::string> resolve_location(std::string const& base, std::string const& location)
    {
        std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
        // Setting a URL on a handle that already holds one resolves it against that one: with a
        // base path of /a/b, a Location of "c" gives /a/c, while an absolute Location replaces the
        // whole. The result is unchecked until get passes it to allowed_url.
        if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK
            || curl_url_set(parsed.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK)
            return std::nullopt;
        return url_part(parsed.get(), CURLUPART_URL);
    }

} // namespace

std::expected<Response, Error> Client::get(Request const& request)
{
    // Header values are checked before any connection is made: a line break inside one would inject
    // headers of its own. The value itself never goes into the error.
    auto headers_valid = std::ranges::all_of(request.headers, [](Header const& header) {
        return valid_header_name(header.name) && valid_header_value(header.value);
    });
    // The credential is checked even if no hop turns out to match its origin, so a bad one fails
    // the same way each time.
    if (!headers_valid
        || (request.credential
            && (!valid_header_name(request.credential->name)
                || !valid_header_value(request.credential->value))))
        return std::unexpected(Error {.text = "builder error"});
    if (!m_handle->easy)
        return std::unexpected(Error {.text = "builder error"});

    Hop hop {request.url};
    // Each round sends one request and ends in a return or, for a redirect, in a new hop. The same
    // URL check covers both the caller's URL and redirect targets; only the error's wording
    // differs.
    for (int redirects = 0;; ++redirects) {
        if (!allowed_url(hop.url, request.transport))
            return std::unexpected(failed(redirects == 0 ? Failure::Builder : Failure::Redirect, hop.url));
        // Compared anew for each hop, so a credential dropped on another origin is sent again if a
        // later redirect leads back. A credential_origin that does not parse matches nothing, as
        // hop.url has just been parsed successfully.
        hop.with_credential = request.credential && request.credential_origin
            && origin_of(hop.url) == origin_of(*request.credential_origin);

        CURL* easy = m_handle->easy;
        // Clears the options of the previous request, including its pointers to a header list and
        // a Transfer that are gone, but keeps live connections for reuse.
        curl_easy_reset(easy);
        std::vector<Header const*> sent;
        for (auto const& header : request.headers)
            sent.push_back(&header);
        if (hop.with_credential)
            sent.push_back(&*request.credential);
        auto list = header_list(sent);
        if (!list)
            return std::unexpected(failed(Failure::Builder, hop.url));

        // curl stores only the addresses of `transfer` and of the header list, so both must
        // outlive curl_easy_perform below.
        Transfer transfer {.request = &request};
        curl_easy_setopt(easy, CURLOPT_URL, hop.url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list->get());
        // Redirects are followed here, one hop at a time, so each one is checked before it is requested.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for time-outs, which would affect the whole process and is
        // unsuitable with several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(
            easy, CURLOPT_PROTOCOLS_STR, request.transport == Transport::Https ? "https" : "http");
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 requires the certificate to name the host being contacted; VERIFYPEER alone checks
        // just the chain of trust.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (m_ca_file)
            curl_easy_setopt(easy, CURLOPT_CAINFO, m_ca_file->c_str());
        // "*" turns off proxies for all hosts, including one set in the environment.
        if (request.transport == Transport::Loopback)
            curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(
            easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.limits.connect.count() * 1000));
        if (request.limits.total)
            curl_easy_setopt(
                easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.total->count() * 1000));
        // Both options work as a pair: curl ends the transfer with a time-out once the speed stays
        // below the limit for that long.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, request.limits.stall_speed);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.stall_time.count()));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);

        // Measured per hop, as curl also applies the total time limit to each perform call; cut_of
        // compares the two.
        auto started = std::chrono::steady_clock::now();
        CURLcode result = curl_easy_perform(easy);
        auto elapsed = std::chrono::steady_clock::now() - started;
        // over_limit counts as a failure whatever curl returned. Otherwise an error after the
        // headers is a body failure, unless on_header stopped the transfer on purpose.
        if (transfer.over_limit
            || (result != CURLE_OK && !transfer.stopped_at_headers && transfer.headers_done))
            return std::unexpected(body_failed(transfer, result, elapsed, hop.url));
        if (result != CURLE_OK && !transfer.stopped_at_headers)
            return std::unexpected(failed(Failure::Sending, hop.url));

        // A redirect status without a Location cannot be followed and is returned as an ordinary
        // response with an empty body.
        if (is_redirect(transfer.status) && transfer.location) {
            if (request.transport == Transport::Loopback || redirects == max_redirects)
                return std::unexpected(failed(Failure::Redirect, hop.url));
            auto next = resolve_location(hop.url, *transfer.location);
            if (!next)
                return std::unexpected(failed(Failure::Redirect, hop.url));
            hop = Hop {std::move(*next)};
            continue;
        }
        return Response {
            .status = transfer.status,
            .content_type = std::move(transfer.content_type),
            .body = is_success(transfer.status) ? std::move(transfer.body) : std::string(),
        };
    }
}

namespace {

    // Decodes UTF-16 to UTF-8 without ever failing; each unit that makes no sense becomes U+FFFD.
    std::string utf16_lossy(std::string_view bytes, bool big_endian)
    {
        constexpr char32_t replacement = 0xfffd;
        std::string out;
        auto unit = [&](std::size_t at) {
            auto high = static_cast<unsigned char>(bytes[at + (big_endian ? 0 : 1)]);
            auto low = static_cast<unsigned char>(bytes[at + (big_endian ? 1 : 0)]);
            return static_cast<char32_t>(high << 8 | low);
        };
        std::size_t at = 0;
        for (; at + 1 < bytes.size(); at += 2) {
            char32_t code = unit(at);
            // A high surrogate needs a whole second unit after it, hence the check for four bytes
            // from `at`.
            if (code >= 0xd800 && code <= 0xdbff && at + 3 < bytes.size()) {
                char32_t next = unit(at + 2);
                if (next >= 0xdc00 && next <= 0xdfff) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of
                    // 2 skips the low half, on top of the loop's own.
                    append_utf8(out, 0x10000 + ((code - 0xd800) << 10) + (next - 0xdc00));
                    at += 2;
                    continue;
                }
            }
            // Only the lone surrogate is consumed, so the unit after it is decoded in its own
            // right: D800 0041 gives U+FFFD and then "A".
            append_utf8(out, code >= 0xd800 && code <= 0xdfff ? replacement : code);
        }
        // An odd length leaves one byte that is half a unit.
        if (at < bytes.size())
            append_utf8(out, replacement);
        return out;
    }

    // Each ISO-8859-1 byte equals its code point, so no input is invalid: 0xE9 becomes U+00E9, two
    // bytes in UTF-8.
    std::string latin1(std::string_view bytes)
    {
        std::string out;
        for (unsigned char byte : bytes)
            append_utf8(out, byte);
        return out;
    }

    // The charset parameter of a Content-Type value, lower-cased and unquoted.
    std::string charset_of(std::string_view content_type)
    {
        auto lowered = lower(content_type);
        auto at = lowered.find("charset=");
        if (at == std::string::npos)
            return {};
        // 8 is the length of "charset=". From `text/html; Charset="UTF-8"; x=1` the value is cut
        // at the semicolon, trimmed and unquoted to utf-8.
        auto value = std::string_view(lowered).substr(at + 8);
        value = value.substr(0, value.find(';'));
        value = trim_blanks(value);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }

} // namespace

std::string body_text(Response const& response)
{
    std::string_view bytes = response.body;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return utf8_lossy(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return utf16_lossy(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return utf16_lossy(bytes.substr(2), true);
    auto charset = charset_of(response.content_type.value_or(""));
    // Plain "utf-16" gets here only without a byte-order mark, and is then read as little-endian.
    if (charset == "utf-16le" || charset == "utf-16")
        return utf16_lossy(bytes, false);
    if (charset == "utf-16be")
        return utf16_lossy(bytes, true);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii")
        return latin1(bytes);
    return utf8_lossy(bytes);
}

bool valid_header_name(std::string_view name)
{
    static constexpr std::string_view token_marks = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::ranges::all_of(name, [](unsigned char c) {
        return std::isalnum(c) || token_marks.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

bool valid_header_value(std::string_view value)
{
    // Bytes from 0x80 up and an empty value are allowed. Refusing NUL also means that header_list
    // can pass the line as a C string without cutting it short.
    return std::ranges::none_of(value, [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

bool is_success(long status)
{
    return status >= 200 && status <= 299;
}

std::optional<std::string> origin_of(std::string_view url)
{
    // A free function, callable before any Client has set curl up.
    init_curl_once();
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    auto scheme = url_part(parsed.get(), CURLUPART_SCHEME);
    auto host = url_part(parsed.get(), CURLUPART_HOST);
    // Without this flag a URL that spells out no port would yield none; with it, an https URL
    // gives 443 and so equals the same origin written with ":443".
    auto port = url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port)
        return std::nullopt;
    return fmt::format("{}://{}:{}", lower(*scheme), lower(*host), *port);
}

std::string status_text(long status)
{
    static constexpr std::pair<long, std::string_view> phrases[] = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {102, "Processing"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {207, "Multi-Status"},
        {208, "Already Reported"},
        {226, "IM Used"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {305, "Use Proxy"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {418, "I'm a teapot"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Entity"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {506, "Variant Also Negotiates"},
        {507, "Insufficient Storage"},
        {508, "Loop Detected"},
        {510, "Not Extended"},
        {511, "Network Authentication Required"},
    };
    // A linear search on the code, so the table's order does not matter; a code it lacks, such as
    // 299, reads "299 <unknown status code>".
    auto found = std::ranges::find(phrases, status, &std::pair<long, std::string_view>::first);
    return fmt::format("{} {}", status, found == std::end(phrases) ? "<unknown status code>" : found->second);
}

} // namespace kestrow::http
