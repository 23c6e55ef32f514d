#include "platform/process_runner.h"

#include "base/error_text.h"
#include "platform/child_spawn.h"
#include "platform/unique_fd.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrow {

namespace {

    using Clock = std::chrono::steady_clock;

    // How long a process group gets between SIGTERM and SIGKILL once its time is up.
    constexpr auto kill_grace = std::chrono::milliseconds(500);

    std::string_view path_variable(std::vector<std::string> const& environment)
    {
        for (auto const& entry : environment) {
            if (entry.starts_with("PATH="))
                return std::string_view(entry).substr(5);
        }
        return "/usr/local/bin:/usr/bin:/bin";
    }

    bool is_executable_file(std::string const& path)
    {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
    }

    // The program as the child's PATH finds it; the error is an errno value.
    std::expected<std::string, int> find_program(std::string const& name, std::string_view search_path)
    {
        if (name.empty())
            return std::unexpected(ENOENT);
        if (name.find('/') != std::string::npos)
            return name;
        while (true) {
            auto separator = search_path.find(':');
            auto folder = search_path.substr(0, separator);
            auto candidate = std::string(folder.empty() ? "." : folder) + "/" + name;
            if (is_executable_file(candidate))
                return candidate;
            if (separator == std::string_view::npos)
                return std::unexpected(ENOENT);
            search_path.remove_prefix(separator + 1);
        }
    }

    struct Pipe {
        UniqueFd read_end;
        UniqueFd write_end;
    };

    std::expected<Pipe, int> make_pipe()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return std::unexpected(errno);
        return Pipe {UniqueFd(fds[0]), UniqueFd(fds[1])};
    }

    constexpr std::string_view app_ending_text = "The application is ending";

    // Whether the app has begun to end, and an eventfd written when it does: an eventfd stays readable once
    // written, so every run polling it, now or later, sees the end.
    struct AppEnd {
        std::atomic<bool> ending = false;
        UniqueFd signal {::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    };

    AppEnd& app_end()
    {
        static AppEnd end;
        return end;
    }

    // Reads both streams until each reaches its end. A run that has to stop (its time is up, its output is
    // over the limit, or the app is ending) has its process group sent SIGTERM and, after a grace period,
    // SIGKILL; processes that left the group may still hold the pipes open, so after another grace period the
    // reads stop all the same.
    StopCause drain(pid_t pid, std::array<UniqueFd, 2>& streams, std::array<std::string*, 2> sinks,
        ProcessRequest const& request)
    {
        auto deadline = Clock::now() + request.timeout;
        auto stopped = StopCause::None;
        bool killed = false;
        auto stop = [&](StopCause cause) {
            stopped = cause;
            ::kill(-pid, SIGTERM);
            deadline = Clock::now() + kill_grace;
        };
        std::array<char, 65536> buffer;
        while (streams[0] || streams[1]) {
            auto now = Clock::now();
            if (stopped == StopCause::None && now >= deadline) {
                stop(StopCause::Timeout);
            } else if (stopped != StopCause::None && !killed && now >= deadline) {
                killed = true;
                ::kill(-pid, SIGKILL);
                deadline = now + kill_grace;
            } else if (killed && now >= deadline) {
                break;
            }
            std::array<pollfd, 3> polled {};
            for (std::size_t i = 0; i < 2; ++i)
                polled[i] = {streams[i] ? streams[i].get() : -1, POLLIN, 0};
            polled[2] = {stopped == StopCause::None ? app_end().signal.get() : -1, POLLIN, 0};
            auto wait
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            int ready = ::poll(polled.data(), polled.size(), static_cast<int>(std::max<long>(wait, 0) + 1));
            if (ready < 0 && errno != EINTR)
                break;
            if (polled[2].revents != 0) {
                stop(StopCause::AppEnd);
                continue;
            }
            for (std::size_t i = 0; i < 2; ++i) {
                if (!streams[i] || polled[i].revents == 0)
                    continue;
                auto count = ::read(streams[i].get(), buffer.data(), buffer.size());
                if (count > 0)
                    sinks[i]->append(buffer.data(), static_cast<std::size_t>(count));
                else if (count == 0 || errno != EINTR)
                    streams[i].reset();
            }
            // Nothing more is read from standard output: the program meets a closed pipe if it goes on.
            if (stopped == StopCause::None && sinks[0]->size() > request.output_limit) {
                streams[0].reset();
                stop(StopCause::OutputLimit);
            }
        }
        if (stopped != StopCause::None && !killed)
            ::kill(-pid, SIGKILL);
        return stopped;
    }

    int wait_for(pid_t pid)
    {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        return status;
    }

} // namespace

std::expected<ProcessOutput, std::string> run_process(ProcessRequest const& request)
{
    if (request.argv.empty())
        return std::unexpected(os_error_text(ENOENT));
    // A run that starts after this check is still stopped: its drain sees the end signal at once.
    if (app_end().ending)
        return std::unexpected(std::string(app_ending_text));
    auto environment = child_environment(request.environment);
    auto program = find_program(request.argv.front(), path_variable(environment));
    if (!program)
        return std::unexpected(os_error_text(program.error()));

    UniqueFd null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!null_input)
        return std::unexpected(os_error_text(errno));
    auto out_pipe = make_pipe();
    if (!out_pipe)
        return std::unexpected(os_error_text(out_pipe.error()));
    auto err_pipe = make_pipe();
    if (!err_pipe)
        return std::unexpected(os_error_text(err_pipe.error()));

    SpawnSettings settings;
    posix_spawn_file_actions_adddup2(settings.actions(), null_input.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(settings.actions(), out_pipe->write_end.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(settings.actions(), err_pipe->write_end.get(), STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(settings.actions(), 3);
    if (!request.working_dir.empty())
        posix_spawn_file_actions_addchdir_np(settings.actions(), request.working_dir.c_str());

    settings.start_clean_session();

    auto argv = c_string_array(request.argv);
    auto envp = c_string_array(environment);

    pid_t pid = 0;
    int spawn_error = ::posix_spawn(
        &pid, program->c_str(), settings.actions(), settings.attributes(), argv.data(), envp.data());
    if (spawn_error != 0)
        return std::unexpected(os_error_text(spawn_error));

    // Load bearing: our copies of the write ends must close, or the reads below never see the end.
    out_pipe->write_end.reset();
    err_pipe->write_end.reset();

    ProcessOutput output;
    output.timeout = request.timeout;
    std::array<UniqueFd, 2> streams {std::move(out_pipe->read_end), std::move(err_pipe->read_end)};
    output.stopped = drain(pid, streams, {&output.out, &output.err}, request);
    int status = wait_for(pid);
    if (output.stopped != StopCause::None)
        output.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    else if (WIFEXITED(status))
        output.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        output.signal = WTERMSIG(status);
    return output;
}

void stop_all_processes()
{
    auto& end = app_end();
    end.ending = true;
    std::uint64_t one = 1;
    if (end.signal)
        (void)!::write(end.signal.get(), &one, sizeof one);
}

ProcessRequest shell_command(std::string_view line)
{
    return ProcessRequest {.argv = {"/bin/sh", "-c", std::string(line)}};
}

} // namespace kestrow
