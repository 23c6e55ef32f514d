#include "platform/session_processes.h"

#include "platform/proc_stat.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>

namespace kestrow {

namespace {

    using Clock = std::chrono::steady_clock;

    struct ProcessStatus {
        char state = 0;
        pid_t group = 0;
        pid_t session = 0;
    };

    // The state letter, the process group and the session id from /proc/PID/stat.
    std::optional<ProcessStatus> read_status(std::string_view pid)
    {
        auto path = "/proc/" + std::string(pid) + "/stat";
        UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd)
            return std::nullopt;
        std::array<char, 1024> buffer {};
        auto count = ::read(fd.get(), buffer.data(), buffer.size() - 1);
        if (count <= 0)
            return std::nullopt;
        // The fields needed come first, so a line longer than the buffer still holds them.
        auto fields = proc_stat_fields(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
        constexpr std::size_t state = 0, group = 2, session = 3;
        if (fields.size() <= session || fields[state].size() != 1)
            return std::nullopt;
        auto group_id = proc_number<pid_t>(fields[group]);
        auto session_id = proc_number<pid_t>(fields[session]);
        if (!group_id || !session_id)
            return std::nullopt;
        return ProcessStatus {.state = fields[state][0], .group = *group_id, .session = *session_id};
    }

    constexpr pid_t any_group = 0;

    // Calls `visit` with each live process of `session`, of the process group `group` only unless that is
    // any_group.
    template<class Visit>
    void for_each_live_member(pid_t session, pid_t group, Visit visit)
    {
        std::unique_ptr<DIR, int (*)(DIR*)> proc(::opendir("/proc"), ::closedir);
        if (!proc)
            return;
        while (auto const* entry = ::readdir(proc.get())) {
            std::string_view name = entry->d_name;
            auto pid = proc_number<pid_t>(name);
            if (!pid)
                continue;
            auto status = read_status(name);
            if (!status || status->session != session || status->state == 'Z' || status->state == 'X')
                continue;
            if (group == any_group || status->group == group)
                visit(*pid);
        }
    }

    // True once `leader` has been waited for (by this call or an earlier one).
    bool reap(pid_t leader)
    {
        int status = 0;
        pid_t waited = ::waitpid(leader, &status, WNOHANG);
        return waited == leader || (waited < 0 && errno == ECHILD);
    }

    template<class Done>
    bool wait_until(Done done, std::chrono::milliseconds limit)
    {
        auto deadline = Clock::now() + limit;
        auto pause = std::chrono::milliseconds(1);
        while (!done()) {
            if (Clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
        return true;
    }

} // namespace

bool session_has_live_process(pid_t session)
{
    bool found = false;
    for_each_live_member(session, any_group, [&found](pid_t) { found = true; });
    return found;
}

bool session_has_live_process_besides_leader(pid_t session)
{
    bool found = false;
    for_each_live_member(session, any_group, [&](pid_t pid) { found = found || pid != session; });
    return found;
}

void end_session(pid_t leader, pid_t foreground, std::chrono::milliseconds grace)
{
    bool reaped = false;
    // Nothing of the foreground job to end when the terminal had none, or none of its own.
    bool has_foreground = foreground > 0;
    auto foreground_left = [&] {
        bool found = false;
        if (has_foreground)
            for_each_live_member(leader, foreground, [&found](pid_t) { found = true; });
        return found;
    };
    auto over = [&] {
        reaped = reaped || reap(leader);
        return reaped && !foreground_left();
    };
    for (int signal : {0, SIGHUP, SIGKILL}) {
        if (signal != 0) {
            if (!reaped)
                ::kill(leader, signal);
            if (has_foreground) {
                for_each_live_member(leader, foreground, [signal](pid_t pid) {
                    ::kill(pid, signal);
                    if (signal == SIGHUP)
                        ::kill(pid, SIGCONT);
                });
            }
        }
        if (wait_until(over, grace))
            return;
    }
    // Killed, but still not gone (in the middle of a system call that cannot be interrupted): the leader is
    // ours to reap, whatever the rest of its session does.
    if (!reaped) {
        int status = 0;
        while (::waitpid(leader, &status, 0) < 0 && errno == EINTR) { }
    }
}

} // namespace kestrow
