#include "update/manifest_relay.h"

#include "base/error_text.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fmt/format.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>

namespace kestrow::update {

namespace {

    using Clock = std::chrono::steady_clock;

    // A request head longer than this is not the updater's.
    constexpr std::size_t max_request_head = 16 * 1024;
    // How long a closing connection may take to send what it still has, so our answer is not cut by a reset.
    constexpr std::chrono::milliseconds drain_time {1000};

    constexpr std::string_view not_found_response
        = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

    std::expected<std::string, std::string> random_path()
    {
        unsigned char bytes[16];
        if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
            return std::unexpected(os_error_text(errno));
        std::string path = "/";
        for (auto byte : bytes)
            path += fmt::format("{:02x}", byte);
        return path + "/";
    }

    enum class Wait : std::uint8_t {
        Ready,
        Stopped,
    };

    // Waits until `fd` is ready for `events`; stopped when the relay is told to stop, its deadline passes or
    // poll fails.
    Wait wait_for(int fd, short events, int stop_fd, Clock::time_point deadline)
    {
        while (true) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return Wait::Stopped;
            pollfd fds[] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
            int ready = ::poll(fds, 2, static_cast<int>(left));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || fds[1].revents)
                return Wait::Stopped;
            if (ready > 0)
                return Wait::Ready;
        }
    }

    // Reads until the blank line that ends the request head, or until the peer stops sending.
    std::string read_request_head(int fd, int stop_fd, Clock::time_point deadline)
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < max_request_head) {
            if (wait_for(fd, POLLIN, stop_fd, deadline) == Wait::Stopped)
                break;
            auto count = ::recv(fd, buffer, sizeof buffer, 0);
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (count <= 0)
                break;
            head.append(buffer, static_cast<std::size_t>(count));
        }
        return head;
    }

    void write_all(int fd, std::string_view bytes, int stop_fd, Clock::time_point deadline)
    {
        while (!bytes.empty()) {
            auto written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0 && errno == EAGAIN) {
                if (wait_for(fd, POLLOUT, stop_fd, deadline) == Wait::Stopped)
                    return;
                continue;
            }
            if (written <= 0)
                return;
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Ends our side and reads what the peer still sends before closing: closing with unread input makes the
    // system reset the connection, and a reset can throw away the end of the answer before the peer reads it.
    void finish(UniqueFd connection, int stop_fd, Clock::time_point deadline)
    {
        ::shutdown(connection.get(), SHUT_WR);
        auto drain_until = std::min(deadline, Clock::now() + drain_time);
        char buffer[4096];
        while (wait_for(connection.get(), POLLIN, stop_fd, drain_until) == Wait::Ready) {
            auto count = ::recv(connection.get(), buffer, sizeof buffer, 0);
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (count <= 0)
                return;
        }
    }

    bool asks_for(std::string_view head, std::string_view path)
    {
        auto line = head.substr(0, head.find("\r\n"));
        auto expected = fmt::format("GET {} HTTP/1.", path);
        return line.starts_with(expected) && line.size() == expected.size() + 1;
    }

    void serve_latest_json_once(UniqueFd listener, std::string manifest, std::string path, int stop_fd,
        Clock::time_point deadline) noexcept
    {
        try {
            auto response = manifest_response(manifest);
            while (wait_for(listener.get(), POLLIN, stop_fd, deadline) == Wait::Ready) {
                UniqueFd connection(
                    ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (!connection)
                    continue;
                bool served = asks_for(read_request_head(connection.get(), stop_fd, deadline), path);
                write_all(connection.get(), served ? response : not_found_response, stop_fd, deadline);
                finish(std::move(connection), stop_fd, deadline);
                if (served)
                    return;
            }
        } catch (...) {
            // Nothing to report to: the updater's request fails and the check says so.
        }
    }

} // namespace

std::expected<UniqueFd, std::string> bind_loopback_listener()
{
    UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener)
        return std::unexpected(os_error_text(errno));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener.get(), SOMAXCONN) != 0)
        return std::unexpected(os_error_text(errno));
    return listener;
}

std::expected<std::uint16_t, std::string> local_port(UniqueFd const& listener)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::unexpected(os_error_text(errno));
    return ntohs(address.sin_port);
}

std::string manifest_response(std::string_view manifest)
{
    return fmt::format("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: {}\r\n"
                       "Connection: close\r\n\r\n{}",
        manifest.size(), manifest);
}

std::expected<ManifestRelay, std::string> ManifestRelay::start(
    UniqueFd listener, std::uint16_t port, std::string manifest, std::chrono::milliseconds lifetime)
{
    auto stop = Wakeup::create();
    if (!stop)
        return std::unexpected(stop.error());
    auto path = random_path();
    if (!path)
        return std::unexpected(path.error());
    ManifestRelay relay(std::move(*stop), fmt::format("http://127.0.0.1:{}{}", port, *path));
    // The thread keeps only the stop descriptor's number, which stays the same when the relay moves.
    relay.m_thread = std::thread(serve_latest_json_once, std::move(listener), std::move(manifest),
        std::move(*path), relay.m_stop.fd(), Clock::now() + lifetime);
    return relay;
}

ManifestRelay::~ManifestRelay()
{
    if (!m_thread.joinable())
        return;
    m_stop.signal();
    m_thread.join();
}

} // namespace kestrow::update
