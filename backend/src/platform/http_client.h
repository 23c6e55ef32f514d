#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrow::http {

struct Header {
    std::string name;
    std::string value;
};

enum class Transport : std::uint8_t {
    // https only, redirects included.
    Https,
    // Plain http to 127.0.0.1, never through a proxy and never redirected.
    Loopback,
};

struct Limits {
    std::chrono::seconds connect {10};
    // The whole request, body included; none for downloads, which are ended only when they stall.
    std::optional<std::chrono::seconds> total;
    // A transfer slower than `stall_speed` bytes a second for `stall_time` is ended.
    std::chrono::seconds stall_time {30};
    long stall_speed = 1024;
    // A body longer than this is refused, whether it announces its length or not.
    std::uint64_t max_body = 0;
};

// Called once per received piece of the body with its length and the announced length, if any.
using ChunkCallback = std::function<void(std::uint64_t length, std::optional<std::uint64_t> announced)>;

struct Request {
    std::string url;
    // Sent on the request and on every redirect it follows.
    std::vector<Header> headers;
    // A header sent only on requests to this origin ("https://host[:port]", same scheme, host and port), so
    // a credential never follows a redirect to another server.
    std::optional<std::string> credential_origin;
    std::optional<Header> credential;
    Transport transport = Transport::Https;
    Limits limits;
    ChunkCallback on_chunk;
};

struct Response {
    long status = 0;
    std::optional<std::string> content_type;
    // The body, read only when the status is a success (200 to 299).
    std::string body;
};

// Why a request failed, as a display text of the form "error sending request for url (URL)" that never holds
// a header's value, and whether the response had begun (its status and headers had arrived). A body that
// ended early also says why, where the client can tell, for callers that explain it in their own words.
struct Error {
    enum class Stage : std::uint8_t {
        Request,
        Body,
    };
    enum class Cut : std::uint8_t {
        // Not a body that ended early, or one that ended for another reason.
        Unknown,
        // Slower than the stall speed for the whole stall time.
        Stalled,
        // The connection ended before the body was whole.
        Truncated,
        // Longer than `max_body`, announced or counted.
        TooLong,
    };
    Stage stage = Stage::Request;
    std::string text;
    Cut cut = Cut::Unknown;
    // The body's bytes received before it ended, and the length the response announced.
    std::uint64_t received = 0;
    std::optional<std::uint64_t> announced;
};

// One client over one connection cache; requests run one at a time on the calling thread.
class Client {
public:
    // `ca_file`: trust the certificates in this file instead of the system's.
    explicit Client(std::optional<std::string> ca_file = std::nullopt);
    ~Client();
    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;

    [[nodiscard]] std::expected<Response, Error> get(Request const& request);

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    std::optional<std::string> m_ca_file;
};

// The body as text in the charset that the response's Content-Type names (UTF-8 when it names none or one
// not known here; UTF-16 and ISO-8859-1 are); a byte-order mark decides over the header and is removed.
// Bytes that do not decode become U+FFFD.
std::string body_text(Response const& response);

// The status code with its standard reason phrase, for example "404 Not Found"; a code without one reads
// "<unknown status code>".
std::string status_text(long status);

// A header name is an HTTP token; a value holds no line break or other control character but the tab, which
// would end the header early and let the rest write headers of its own.
bool valid_header_name(std::string_view name);
bool valid_header_value(std::string_view value);

// Whether `status` is a success (200 to 299).
bool is_success(long status);

// "scheme://host:port" of an absolute URL, the port spelt out even when it is the scheme's default, or none
// for a URL that does not parse.
std::optional<std::string> origin_of(std::string_view url);

} // namespace kestrow::http
