/*
 * Runs the fetch, pull and push functions against real git repositories in a sandbox and checks
 * both layers of their answer. The outer result fails when the folder cannot be used as a
 * repository; otherwise it holds git's own success flag, output and error text, so a refused push
 * still arrives as a result. The fixture links two clones through one bare remote, and changes
 * made in one reach the other only by a push followed by a pull or fetch. The last test swaps that
 * remote for a small HTTP server on its own thread.
 */
#include "git/git_sync.h"

#include "support/git_sandbox.h"
#include "support/outcome.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kestrow {
namespace {

    using testing::write_file;
    namespace fs = std::filesystem;

    // Two clones of one bare remote, as two developers sharing a repository.
    class GitSyncTest : public testing::GitTest {
    protected:
        // The order matters: the bare remote must exist before alice pushes, and her push must
        // land before the clone, so that bob starts with the same main. Both end up with
        // origin/main as upstream.
        GitSyncTest()
        {
            git(path(""), {"init", "-q", "--bare", remote.string()});
            git(alice, {"remote", "add", "origin", remote.string()});
            git(alice, {"push", "-q", "-u", "origin", "main"});
            git(path(""), {"clone", "-q", remote.string(), bob.string()});
        }

        void commit(fs::path const& repo, std::string const& file, std::string const& content)
        {
            write_file(repo / file, content);
            git(repo, {"add", file});
            git(repo, {"commit", "-q", "-m", "change " + file});
        }

        // Initialised in this order before the constructor body runs: alice is already a
        // repository by then, while remote and bob are still just paths.
        fs::path remote = path("remote.git");
        fs::path alice = make_repo("alice", {{"readme.md", "hello\n"}, {"docs/guide.md", "guide\n"}});
        fs::path bob = path("bob");
    };

    TEST_F(GitSyncTest, FetchPullAndPushTalkToTheRemote)
    {
        commit(bob, "bob.txt", "from bob\n");
        // Gives the remote a second branch, which alice's pull picks up as origin/topic and the
        // later fetch has to prune.
        git(bob, {"push", "-q", "origin", "main:topic"});
        auto pushed = git_lens_push(bob.string());
        ASSERT_TRUE(pushed) << pushed.error();
        EXPECT_TRUE(pushed->success) << pushed->err;
        // git reports the updated refs on its error stream, so text there does not mean failure.
        EXPECT_NE(pushed->err.find("main -> main"), std::string::npos) << pushed->err;
        EXPECT_EQ(pushed->out, "");

        // From a folder below the top level: git runs there, and it is still the same repository.
        auto pulled = git_lens_pull((alice / "docs").string());
        ASSERT_TRUE(pulled) << pulled.error();
        EXPECT_TRUE(pulled->success) << pulled->err;
        EXPECT_EQ(testing::read_file(alice / "bob.txt"), "from bob\n");

        git(bob, {"push", "-q", "origin", "--delete", "topic"});
        // Deleting the branch on the remote leaves alice's tracking ref in place; checking that
        // first shows it is the fetch that removes it.
        ASSERT_NE(git(alice, {"branch", "-r"}).find("origin/topic"), std::string::npos);
        auto fetched = git_lens_fetch(alice.string());
        ASSERT_TRUE(fetched) << fetched.error();
        EXPECT_TRUE(fetched->success) << fetched->err;
        EXPECT_EQ(git(alice, {"branch", "-r"}).find("origin/topic"), std::string::npos) << "pruned";
    }

    TEST_F(GitSyncTest, ARejectedPushIsAnAnswerNotAnError)
    {
        commit(bob, "bob.txt", "from bob\n");
        git(bob, {"push", "-q"});
        // Made without fetching bob's commit, so the two mains have diverged and the push is not a
        // fast-forward.
        commit(alice, "alice.txt", "from alice\n");
        // Hooks still run for what the user starts.
        auto marker = path("pre-push-ran");
        testing::write_script(alice / ".git" / "hooks" / "pre-push", "touch '" + marker.string() + "'");

        auto pushed = git_lens_push(alice.string());
        ASSERT_TRUE(pushed) << pushed.error();
        EXPECT_FALSE(pushed->success);
        EXPECT_NE(pushed->err.find("[rejected]"), std::string::npos) << pushed->err;
        EXPECT_TRUE(fs::exists(marker));
    }

    TEST_F(GitSyncTest, RefusesWhatIsNoRepository)
    {
        fs::create_directories(path("plain"));
        fs::create_directories(path("empty-bin"));
        for (auto* sync : {&git_lens_fetch, &git_lens_pull, &git_lens_push}) {
            EXPECT_EQ(
                testing::outcome(sync(path("plain").string())), "error: Project is not a git repository");
            EXPECT_EQ(testing::outcome(sync(path("missing").string())),
                "error: No such file or directory (os error 2)");
            EXPECT_EQ(testing::outcome(sync((alice / "readme.md").string())),
                "error: Project path is not a directory");
        }
        // Comes after the loop, so the refusals above are not merely due to git being absent. With
        // no git to be found, even a valid repository gets this answer.
        environment().set("PATH", path("empty-bin").string());
        EXPECT_EQ(testing::outcome(git_lens_fetch(alice.string())), "error: Project is not a git repository");
    }

    // A loopback HTTP server that answers every request with a demand for credentials.
    class CredentialsServer {
    public:
        CredentialsServer()
        {
            m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            // Port 0 lets the kernel pick a free port; getsockname then reads back the one chosen.
            sockaddr_in address {.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
            EXPECT_EQ(::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            EXPECT_EQ(::listen(m_socket, 8), 0);
            socklen_t length = sizeof address;
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
            m_port = ntohs(address.sin_port);
            // Started last, since the thread uses the listening socket at once.
            m_thread = std::thread([this] { serve(); });
        }
        ~CredentialsServer()
        {
            // Stop, join, then close: closing first would leave the thread polling a descriptor
            // that is gone or reused.
            m_stop = true;
            m_thread.join();
            ::close(m_socket);
        }
        // The thread holds this object's address and the destructor closes the socket, so a copy
        // would close it twice.
        CredentialsServer(CredentialsServer const&) = delete;
        CredentialsServer& operator=(CredentialsServer const&) = delete;

        [[nodiscard]] std::string url() const
        {
            return "http://127.0.0.1:" + std::to_string(m_port) + "/repo.git";
        }

    private:
        // Serves one client at a time; the 50 ms poll timeout is what lets an idle loop notice
        // m_stop.
        void serve()
        {
            while (!m_stop) {
                pollfd waiting {m_socket, POLLIN, 0};
                if (::poll(&waiting, 1, 50) <= 0)
                    continue;
                int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    continue;
                std::string request;
                char buffer[4096];
                // The blank line ending the headers may be split between two reads, so the search
                // covers everything received so far.
                while (request.find("\r\n\r\n") == std::string::npos) {
                    auto count = ::read(client, buffer, sizeof buffer);
                    if (count <= 0)
                        break;
                    request.append(buffer, static_cast<std::size_t>(count));
                }
                std::string_view reply
                    = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"test\"\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n";
                (void)!::write(client, reply.data(), reply.size());
                ::close(client);
            }
        }

        int m_socket = -1;
        std::uint16_t m_port = 0;
        std::atomic<bool> m_stop = false;
        std::thread m_thread;
    };

    TEST_F(GitSyncTest, ARemoteThatAsksForCredentialsFailsInsteadOfWaiting)
    {
        // With an askpass program set, git would run that to get the credentials and never reach
        // the terminal prompt whose refusal is checked below.
        for (auto const* name : {"GIT_ASKPASS", "SSH_ASKPASS", "DISPLAY"})
            environment().set(name, std::nullopt);
        CredentialsServer server;
        git(alice, {"remote", "set-url", "origin", server.url()});
        auto started = std::chrono::steady_clock::now();
        auto fetched = git_lens_fetch(alice.string());
        ASSERT_TRUE(fetched) << fetched.error();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
        EXPECT_FALSE(fetched->success);
        EXPECT_NE(fetched->err.find("terminal prompts disabled"), std::string::npos) << fetched->err;
    }

} // namespace
} // namespace kestrow
