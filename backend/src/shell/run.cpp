#include "shell/run.h"

#include "base/error_text.h"
#include "config/app_context.h"
#include "platform/executable_path.h"
#include "shell/setup_app.h"
#include "shell/shell.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <optional>
#include <pthread.h>
#include <unistd.h>

namespace kestrow {

// The web interface as the build packed it, compiled into the executable.
std::span<unsigned char const> embedded_asset_blob();

namespace {

    constexpr int fatal_status = 101;
    constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

    int fatal(std::string const& line)
    {
        std::fprintf(stderr, "%s\n", line.c_str());
        return fatal_status;
    }

    struct ContextJob {
        std::optional<EmbeddedAssets> assets;
        std::optional<std::expected<AppContext, std::string>> context;
    };

    void* build_context(void* data) noexcept
    {
        auto& job = *static_cast<ContextJob*>(data);
        try {
            job.context = context_thread_main(std::move(*job.assets));
        } catch (std::exception const& error) {
            job.context = std::unexpected(std::string(error.what()));
        }
        return nullptr;
    }

    // The context is a large value: it is built on a thread with a stack of its own, joined before the
    // event loop starts. The error is the line that ends start-up.
    std::expected<AppContext, std::string> build_context_on_thread(EmbeddedAssets assets)
    {
        ContextJob job {.assets = std::move(assets)};
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, context_stack_size);
        pthread_t thread;
        int failed = pthread_create(&thread, &attributes, build_context, &job);
        pthread_attr_destroy(&attributes);
        if (failed)
            return std::unexpected(
                fmt::format("unable to create thread with 8MiB stack: {}", os_error_text(failed)));
        pthread_setname_np(thread, "build-context");
        pthread_join(thread, nullptr);
        if (!job.context || !*job.context)
            return std::unexpected(fmt::format("failed to build the generated application context: {}",
                job.context ? job.context->error() : "the thread ended without one"));
        return std::move(*job.context);
    }

} // namespace

int run(char** argv)
{
    // Before anything can replace the file: afterwards the process's own link names the old, deleted one.
    auto executable = running_executable_path();
    std::signal(SIGPIPE, SIG_IGN);
    // The pet window must be placed and kept above other windows, which only X11 allows.
    ::setenv("GDK_BACKEND", "x11", 0);

    auto assets = EmbeddedAssets::from_blob(embedded_asset_blob());
    if (!assets)
        return fatal(fmt::format("failed to build the generated application context: {}", assets.error()));
    auto context = build_context_on_thread(std::move(*assets));
    if (!context)
        return fatal(context.error());
    if (!gtk_init_check(nullptr, nullptr))
        return fatal("failed to run the application: cannot open the display");

    std::expected<int, std::string> ended;
    std::optional<std::filesystem::path> restart_into;
    {
        Shell shell(std::move(*context), executable);
        ended = shell.run(setup_app);
        restart_into = shell.restart_into();
    }
    if (!ended)
        return fatal(ended.error());
    if (restart_into) {
        // By path, so a file an update put in place starts, not the one this process was loaded from.
        ::execv(restart_into->c_str(), argv);
        return fatal(fmt::format("failed to restart the application: {}", os_error_text(errno)));
    }
    return *ended;
}

} // namespace kestrow
