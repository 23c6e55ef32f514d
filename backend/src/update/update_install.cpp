/*
 * Replaces the running executable with a pending update. install_update_custom takes the update
 * out of the shared state and hands it to download_and_install, which runs the local checks first
 * (target folder, public key, signature text), then downloads the package into memory. The
 * signature and the ELF header are checked on those bytes before the file is replaced and the host
 * is asked to restart. Failures travel up as text in std::expected, and the outer function puts
 * one common prefix before them.
 */
#include "update/update_install.h"

#include "base/error_text.h"
#include "core/app_handle.h"
#include "platform/files.h"
#include "platform/minisign.h"
#include "update/update_host.h"
#include "update/update_state.h"
#include "update/updater.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fmt/format.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrow::update {

namespace {

    std::unexpected<std::string> refused(std::string text)
    {
        return std::unexpected(std::move(text));
    }

    // The executable's permission bits, after checking that a new file can be made beside it: the check
    // comes before the download, so a folder the user cannot write costs no traffic.
    std::expected<mode_t, std::string> writable_target(std::filesystem::path const& executable)
    {
        // An empty path would otherwise reach stat and come back as a less helpful system error.
        if (executable.empty())
            return refused("the running executable's path is unknown");
        struct stat info { };
        if (::stat(executable.c_str(), &info) != 0)
            return refused(fmt::format("cannot read {}: {}", executable.string(), os_error_text(errno)));
        if (!S_ISREG(info.st_mode))
            return refused(fmt::format("{} is not a regular file", executable.string()));
        auto folder = executable.parent_path();
        // Making an entry in a folder takes both write and search permission. AT_EACCESS tests the
        // effective user, the one file operations run as, where plain access would test the real
        // user.
        if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
            return refused(fmt::format("cannot write to {}: {}", folder.string(), os_error_text(errno)));
        // Keeps the nine rwx bits and drops the file type, set-id and sticky bits: 0100755 becomes
        // 0755.
        return info.st_mode & 0777;
    }

    // A size limit as a person would write it: whole megabytes where it is some, else bytes.
    std::string size_text(std::uint64_t bytes)
    {
        constexpr std::uint64_t megabyte = 1 << 20;
        // 52428800 is 50 times 1048576 and reads "50 MB"; 1500000 has a remainder and reads
        // "1500000 bytes"; 0 reads "0 bytes".
        if (bytes >= megabyte && bytes % megabyte == 0)
            return fmt::format("{} MB", bytes / megabyte);
        return fmt::format("{} bytes", bytes);
    }

    // Why the package did not arrive whole, in the updater's own words where the client can tell: the
    // client's own text names only the address.
    std::string download_failure(http::Error const& error, UpdateLimits const& limits)
    {
        switch (error.cut) {
        case http::Error::Cut::Stalled:
            return fmt::format("the server stopped sending for {} s", limits.stall.count());
        case http::Error::Cut::Truncated:
            // The total is known only if the server announced a length; without one the text gives
            // just the count received.
            if (error.announced)
                return fmt::format(
                    "the download ended after {} of {} bytes", error.received, *error.announced);
            return fmt::format("the download ended after {} bytes", error.received);
        case http::Error::Cut::TooLong:
            return fmt::format("the download is larger than {}", size_text(limits.package_bytes));
        case http::Error::Cut::Unknown:
            break;
        }
        return error.text;
    }

    // The package, whole, sending the running total after each received piece.
    std::expected<std::string, std::string> download(AppHandle& app, PendingUpdate const& update)
    {
        // The chunk callback holds this counter and app by reference, so the request must not be
        // used after this function returns.
        std::uint64_t downloaded = 0;
        // Connect time, stall time and size are bounded here, while the manifest request in
        // Updater::check sets a total time instead: a large package on a slow line may take long
        // as long as bytes keep coming.
        http::Request request {
            .url = update.download_url,
            .headers = update.headers,
            .credential_origin = update.settings.feed.api_origin,
            .credential = update.credential,
            .limits = {
                .connect = update.settings.limits.connect,
                .stall_time = update.settings.limits.stall,
                .max_body = update.settings.limits.package_bytes,
            },
            .on_chunk = [&](std::uint64_t length, std::optional<std::uint64_t> announced) {
                // The callback gets the length of one piece, not a sum: pieces of 1000 and 500
                // bytes are reported as 1000 and then 1500.
                downloaded += length;
                nlohmann::ordered_json progress;
                progress["downloaded"] = downloaded;
                // Without an announced length `total` is sent as null, so a listener must cope
                // with progress that has no known end.
                progress["total"] = announced ? nlohmann::ordered_json(*announced) : nullptr;
                app.emit("update-progress", progress);
            },
        };
        // Header names are case-insensitive, so an "accept" given by the caller counts and is
        // kept; the default is added only when there is none.
        auto has_accept = std::ranges::any_of(request.headers,
            [](http::Header const& header) { return strcasecmp(header.name.c_str(), "Accept") == 0; });
        if (!has_accept)
            request.headers.push_back({"Accept", "application/octet-stream"});
        request.headers.push_back({"User-Agent", updater_user_agent()});

        http::Client client(update.settings.ca_file);
        auto response = client.get(request);
        if (!response)
            return refused(download_failure(response.error(), update.settings.limits));
        if (!http::is_success(response->status))
            return refused(
                fmt::format("Download request failed with status: {}", http::status_text(response->status)));
        return std::move(response->body);
    }

    // The order matters: what can fail without the network comes first, and the file is touched
    // last. The key is parsed again although UpdaterBuilder::build did so, because the pending
    // update carries it as text.
    std::expected<void, std::string> download_and_install(AppHandle& app, UpdateHost& host, PendingUpdate const& update)
    {
        auto executable = host.executable_path();
        auto mode = writable_target(executable);
        if (!mode)
            return std::unexpected(mode.error());
        auto key = minisign::parse_public_key(update.settings.pubkey);
        if (!key)
            return std::unexpected(key.error());
        auto signature = minisign::parse_signature(update.signature);
        if (!signature)
            return std::unexpected(signature.error());

        auto package = download(app, update);
        if (!package)
            return std::unexpected(package.error());
        if (auto verified = minisign::verify(*key, *signature, *package); !verified)
            return verified;
        // A valid signature does not say which machine the package is for; a signed build for
        // another architecture would replace a working program with one that cannot start.
        if (!is_x86_64_elf(*package))
            return refused("the update is not an x86-64 Linux executable");

        // Passing the old mode keeps the execute bits, without which the new file could not be
        // started.
        if (auto replaced = replace_file(executable, *package, *mode); !replaced)
            return refused(fmt::format("cannot replace {}: {}", executable.string(), replaced.error()));
        host.restart(executable);
        return {};
    }

} // namespace

// Looks at the header alone, not at the rest of the file. Both types are accepted because
// position-independent executables are marked as shared objects in ELF.
bool is_x86_64_elf(std::string_view bytes)
{
    constexpr std::size_t header_size = 64;
    constexpr unsigned char elf_class_64 = 2;
    constexpr unsigned char little_endian = 1;
    constexpr std::uint16_t executable = 2;
    constexpr std::uint16_t shared_object = 3;
    constexpr std::uint16_t machine_x86_64 = 62;
    // The size test must stay first, since the byte reads below rely on it. The magic is written
    // as two literals because E is a hex digit and would otherwise be taken into the \x7f escape.
    if (bytes.size() < header_size
        || !bytes.starts_with("\x7f"
                              "ELF")
        || static_cast<unsigned char>(bytes[4]) != elf_class_64
        || static_cast<unsigned char>(bytes[5]) != little_endian)
        return false;
    // Joins two bytes, low one first: 3e 00 gives 62. The casts keep bytes above 0x7f from being
    // sign-extended.
    auto half = [&](std::size_t at) {
        return static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    auto type = half(16);
    return (type == executable || type == shared_object) && half(18) == machine_x86_64;
}

std::expected<void, std::string> install_update_custom(AppHandle& app, UpdateHost& host, UpdateState& state)
{
    // Of two calls at once, one gets the update and the other finds none. After a failure, too, a
    // new check has to store an update before another try can succeed.
    auto update = state.take();
    if (!update)
        return refused("No update available to install");
    if (auto installed = download_and_install(app, host, *update); !installed)
        return refused("Failed to download and install update: " + installed.error());
    return {};
}

} // namespace kestrow::update
