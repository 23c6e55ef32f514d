/*
 * Installs an agent tool either with a fixed npm line run through the shell or, for one agent, by
 * downloading a script and running it with bash. Both ways go through the same timed runner. An
 * installer that ran and failed comes back as a result without success, while the error side is
 * kept for runs that could not be made and for unknown agents.
 */
#include "agents/agent_install.h"

#include "agents/tool_timeouts.h"
#include "base/error_text.h"
#include "platform/process_runner.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace kestrow::agents {

namespace {

    struct NpmInstall {
        std::string_view agent;
        std::string_view line;
    };

    // The requested name is only compared with these entries and never becomes part of a command
    // line. Listed agents without an entry here, such as "codex", get the "No installer
    // configured" error.
    constexpr std::array<NpmInstall, 4> npm_installs {{
        {"opencode", "npm install -g opencode-ai"},
        {"claude", "npm install -g @anthropic-ai/claude-code"},
        {"gemini", "npm install -g @google/gemini-cli"},
        {"amp", "npm install -g @ampcode/cli"},
    }};

    // A file only this user can read or write, removed when it goes away.
    class PrivateFile {
    public:
        // The error is the OS error text.
        static std::expected<PrivateFile, std::string> create()
        {
            auto pattern = (std::filesystem::temp_directory_path() / "kestrow-installer-XXXXXX").string();
            // mkstemp overwrites the X's in place, so the string must be writable and holds the
            // real path afterwards.
            int fd = ::mkstemp(pattern.data());
            if (fd < 0)
                return std::unexpected(os_error_text(errno));
            ::close(fd);
            return PrivateFile(std::move(pattern));
        }
        // The exchange leaves the source path empty, so only the final owner deletes the file.
        PrivateFile(PrivateFile&& other) noexcept : m_path(std::exchange(other.m_path, {})) { }
        PrivateFile& operator=(PrivateFile&&) = delete;
        ~PrivateFile()
        {
            if (!m_path.empty())
                ::unlink(m_path.c_str());
        }

        [[nodiscard]] std::string const& path() const { return m_path; }

    private:
        explicit PrivateFile(std::string path) : m_path(std::move(path)) { }

        std::string m_path;
    };

    std::expected<CommandResult, std::string> run_install(ProcessRequest request)
    {
        // The limit counts per run: a download followed by its script may take up to 2 x 15 = 30
        // minutes.
        request.timeout = install_timeout;
        auto output = run_process(request);
        if (!output)
            return std::unexpected(std::move(output.error()));
        return command_result_from(*output);
    }

    // The installer script is saved before anything runs it: a download that fails, or stops halfway,
    // is a failed install and never reaches bash. Only HTTPS is allowed, redirects included.
    std::expected<CommandResult, std::string> run_downloaded_installer(std::string_view url)
    {
        auto script = PrivateFile::create();
        if (!script)
            return std::unexpected(std::move(script.error()));
        auto download = run_install(
            {.argv = {"curl", "--proto", "=https", "-fsSL", std::string(url), "-o", script->path()}});
        // With -f an HTTP error status makes curl fail, so the caller gets curl's own result here.
        if (!download || !download->success)
            return download;
        return run_install({.argv = {"bash", script->path()}});
    }

} // namespace

std::expected<CommandResult, std::string> agent_install(std::string agent_type)
{
    if (agent_type == "cursor-agent")
        return run_downloaded_installer(cursor_agent_installer_url);
    for (auto const& install : npm_installs) {
        if (install.agent == agent_type)
            return run_install(shell_command(install.line));
    }
    return std::unexpected("No installer configured for " + echoed_input(agent_type));
}

} // namespace kestrow::agents
