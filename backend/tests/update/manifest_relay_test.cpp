/*
 * Talks to a relay that serves one manifest over plain HTTP on loopback, using raw sockets so that
 * the exact bytes of an answer can be compared. start() binds a listener, hands it to the relay
 * and keeps the port and path that the client helpers need. The tests cover wrong and right paths,
 * the closed port after the one good answer, and the relay ending at its deadline or on
 * destruction.
 */
#include "update/manifest_relay.h"

#include "platform/unique_fd.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace kestrow::update {
namespace {

    // A connection to 127.0.0.1:`port`, or an invalid descriptor when it is refused.
    UniqueFd connect_to(std::uint16_t port)
    {
        UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return {};
        return socket;
    }

    // Sends `request` and reads the answer until the relay closes the connection.
    std::string round_trip(std::uint16_t port, std::string_view request)
    {
        auto socket = connect_to(port);
        EXPECT_TRUE(socket);
        // MSG_NOSIGNAL turns a write to a closed connection into an error result; without it,
        // SIGPIPE would end the test program.
        EXPECT_EQ(::send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
        std::string answer;
        char buffer[4096];
        // recv gives 0 once the peer has closed, which ends the loop. An error ends it too and
        // leaves a short answer for the caller's comparison to catch.
        while (auto count = ::recv(socket.get(), buffer, sizeof buffer, 0)) {
            if (count < 0)
                break;
            answer.append(buffer, static_cast<std::size_t>(count));
        }
        return answer;
    }

    struct Started {
        ManifestRelay relay;
        std::uint16_t port;
        std::string path;
    };

    Started start(std::string manifest, std::chrono::milliseconds lifetime = ManifestRelay::default_lifetime)
    {
        auto listener = bind_loopback_listener();
        auto port = local_port(*listener);
        auto relay = ManifestRelay::start(std::move(*listener), *port, std::move(manifest), lifetime);
        std::string url = relay->url();
        return {std::move(*relay), *port, url.substr(url.find('/', 7))};
    }

    TEST(ManifestRelay, ServesTheManifestOnceOnItsOwnPath)
    {
        // The last letter of the note takes two bytes in UTF-8, so these 16 characters make the 17
        // bytes that Content-Length must state.
        std::string manifest = "{\"notes\":\"caf\xc3\xa9\"}";
        auto [relay, port, path] = start(manifest);
        EXPECT_EQ(relay.url(), "http://127.0.0.1:" + std::to_string(port) + path);
        EXPECT_EQ(path.size(), 34u) << path;

        EXPECT_EQ(round_trip(port, "GET / HTTP/1.1\r\nHost: x\r\n\r\n"),
            "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(
            round_trip(port, "GET " + path + "x HTTP/1.1\r\n\r\n").substr(0, 22), "HTTP/1.1 404 Not Found");

        // A long request head is read whole before the answer, so closing does not reset the connection.
        std::string headers = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // Each filler line is 70 or 71 bytes long, so the 64 of them add 4534 bytes and carry the
        // head past 4096.
        for (int i = 0; i < 64; ++i)
            headers += "X-Filler-" + std::to_string(i) + ": " + std::string(56, 'f') + "\r\n";
        ASSERT_GT(headers.size(), 4096u);
        EXPECT_EQ(round_trip(port, headers + "\r\n"),
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 17\r\nConnection: "
            "close\r\n\r\n"
                + manifest);

        // The port may close a moment after the answer ends, so this polls for about two seconds,
        // 100 waits of 20 ms, before the final check.
        for (int waited = 0; connect_to(port) && waited < 100; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(connect_to(port)) << "a second connection is refused";
    }

    TEST(ManifestRelay, EndsAtItsDeadlineOrWhenItsCheckIsOver)
    {
        auto [relay, port, path] = start("{}", std::chrono::milliseconds(200));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_FALSE(connect_to(port)) << "the port is free again";

        auto started = std::chrono::steady_clock::now();
        std::uint16_t dropped_port = 0;
        {
            // Leaving the block destroys the relay, which must end it and free the port within two
            // seconds.
            auto dropped = start("{}");
            dropped_port = dropped.port;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_FALSE(connect_to(dropped_port));
    }

} // namespace
} // namespace kestrow::update
