#include "platform/pty.h"

#include "base/error_text.h"
#include "platform/child_spawn.h"
#include "platform/session_processes.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <utility>

namespace kestrow {

namespace {

    // How long a session gets to end after its terminal was hung up when nobody said otherwise.
    constexpr auto default_grace = std::chrono::milliseconds(500);

    int set_size(int master, TerminalSize size)
    {
        winsize window {.ws_row = size.rows, .ws_col = size.cols, .ws_xpixel = 0, .ws_ypixel = 0};
        return ::ioctl(master, TIOCSWINSZ, &window) == 0 ? 0 : errno;
    }

    // The path of the terminal's child side; the error is an errno value.
    std::expected<std::string, int> child_side_path(int master)
    {
        if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return std::unexpected(errno);
        std::array<char, 128> name {};
        if (int error = ::ptsname_r(master, name.data(), name.size()); error != 0)
            return std::unexpected(error > 0 ? error : errno);
        return std::string(name.data());
    }

} // namespace

std::expected<PtyProcess, std::string> PtyProcess::start(PtyLaunch const& launch)
{
    UniqueFd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!master)
        return std::unexpected(os_error_text(errno));
    auto child_side = child_side_path(master.get());
    if (!child_side)
        return std::unexpected(os_error_text(child_side.error()));
    if (int error = set_size(master.get(), launch.size); error != 0)
        return std::unexpected(os_error_text(error));

    SpawnSettings settings;
    settings.start_clean_session();
    // Load bearing: opened by a session leader that has no controlling terminal yet (and without
    // O_NOCTTY), the child side becomes the session's controlling terminal. posix_spawn starts the new
    // session before it runs the file actions.
    posix_spawn_file_actions_addopen(settings.actions(), STDIN_FILENO, child_side->c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(settings.actions(), STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(settings.actions(), STDIN_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(settings.actions(), 3);
    if (!launch.working_dir.empty())
        posix_spawn_file_actions_addchdir_np(settings.actions(), launch.working_dir.c_str());

    std::vector<std::string> command {launch.program};
    command.insert(command.end(), launch.args.begin(), launch.args.end());
    auto argv = c_string_array(command);
    auto environment = child_environment(launch.environment);
    auto envp = c_string_array(environment);

    pid_t pid = 0;
    int error = ::posix_spawnp(
        &pid, launch.program.c_str(), settings.actions(), settings.attributes(), argv.data(), envp.data());
    if (error != 0)
        return std::unexpected(os_error_text(error));
    // Opened before the child can have been reaped, so it names this child, whatever it does meanwhile.
    // Through syscall(): this C library's header declares pidfd_open without C linkage.
    UniqueFd exit_watch(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    return PtyProcess(std::move(master), pid, std::move(exit_watch));
}

PtyProcess::PtyProcess(PtyProcess&& other) noexcept
    : m_master(std::move(other.m_master))
    , m_pid(std::exchange(other.m_pid, -1))
    , m_exit_watch(std::move(other.m_exit_watch))
{
}

PtyProcess::~PtyProcess()
{
    hang_up(default_grace);
}

std::expected<void, std::string> PtyProcess::resize(TerminalSize size) const
{
    if (int error = set_size(m_master.get(), size); error != 0)
        return std::unexpected(os_error_text(error));
    return {};
}

std::optional<int> PtyProcess::reap_if_ended()
{
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return std::nullopt;
    m_pid = -1;
    return status;
}

void PtyProcess::hang_up(std::chrono::milliseconds grace)
{
    // Asked before the hang-up, which leaves the terminal without one.
    pid_t foreground = m_master ? ::tcgetpgrp(m_master.get()) : -1;
    m_master.reset();
    if (m_pid > 0)
        end_session(std::exchange(m_pid, -1), foreground, grace);
}

} // namespace kestrow
