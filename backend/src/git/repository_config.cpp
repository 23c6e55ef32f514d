#include "git/repository_config.h"

#include "base/error_text.h"
#include "base/text.h"
#include "project_files/paths.h"

#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>

namespace kestrow {

namespace {

    namespace fs = std::filesystem;

    // The drivers, and every key whose value names a file that a look may open.
    constexpr std::string_view listed_keys
        = R"(^(filter|diff)\.|^include(if\..*)?\.path$|^core\.(excludesfile|attributesfile)$|^mailmap\.file$)";

    // git's own limit on includes within includes.
    constexpr int include_depth_limit = 10;

    // The keys that can start a driver's program, and "required", which would fail a look whose filter is
    // off.
    constexpr std::string_view filter_keys[] = {"clean", "smudge", "process", "required"};
    constexpr std::string_view diff_keys[] = {"command", "textconv"};

    std::span<std::string_view const> driver_keys(std::string_view section)
    {
        if (section == "filter")
            return filter_keys;
        return diff_keys;
    }

    bool is_include(ConfigEntry const& entry)
    {
        return entry.key.starts_with("include");
    }

    bool names_file(ConfigEntry const& entry)
    {
        return entry.key == "core.excludesfile" || entry.key == "core.attributesfile"
            || entry.key == "mailmap.file";
    }

    // `git config` with the listed keys of the repository that holds `directory`, or of `file` alone; git
    // follows no include, and does not read the configuration early to look for a pager.
    std::expected<std::vector<ConfigEntry>, std::string> list_entries(
        fs::path const& directory, std::optional<fs::path> const& file)
    {
        GitArgs args {"--no-pager", "config", "--no-includes", "--show-scope", "--show-origin", "-z"};
        if (file)
            args.insert(args.end(), {"--file", file->native()});
        args.insert(args.end(), {"--get-regexp", std::string(listed_keys)});
        auto run = git_output(directory, args, GitRole::Query);
        // A git that cannot start reads no configuration, and no look of it can start either.
        if (!run && run.error() != look_stopped_text)
            return std::vector<ConfigEntry> {};
        if (!run)
            return std::unexpected(std::move(run.error()));
        // git config answers 1 when no key matches.
        if (run->succeeded() || run->exit_code == 1)
            return parse_config_listing(run->out);
        auto error = std::string(trim_whitespace(utf8_lossy(run->err)));
        return std::unexpected(
            error.empty() ? "Failed to read the repository's configuration" : std::move(error));
    }

    bool names_regular_file(fs::path const& path)
    {
        struct stat info { };
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // Whether git can open `path` without waiting on it or reading it without end: nothing is there (git
    // passes over a missing file), or a regular file or a folder (which git refuses).
    bool opens_without_waiting(fs::path const& path)
    {
        struct stat info { };
        return ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
    }

    // The home folder "~" or "~user" stands for in a path git expands; none when git cannot expand it, and so
    // opens nothing.
    std::optional<fs::path> home_folder(std::string_view user)
    {
        if (user.empty()) {
            char const* home = std::getenv("HOME");
            return home && home[0] ? std::optional<fs::path>(home) : std::nullopt;
        }
        passwd entry {};
        passwd* found = nullptr;
        std::string buffer(16384, '\0');
        if (::getpwnam_r(std::string(user).c_str(), &entry, buffer.data(), buffer.size(), &found) != 0
            || !found)
            return std::nullopt;
        return fs::path(found->pw_dir);
    }

    // Where git looks for a configured file: the places that `bases` give a relative path, the home folder
    // for
    // "~/" and "~user/". An empty list when git could open nothing.
    std::vector<fs::path> places_of(std::string_view value, std::span<fs::path const> bases)
    {
        if (value.starts_with('~')) {
            auto slash = value.find('/');
            auto home
                = home_folder(value.substr(1, slash == std::string_view::npos ? value.npos : slash - 1));
            if (!home)
                return {};
            return {slash == std::string_view::npos ? *home : *home / value.substr(slash + 1)};
        }
        fs::path path(value);
        if (path.is_absolute())
            return {path};
        std::vector<fs::path> places;
        for (auto const& base : bases)
            places.push_back(base / path);
        return places;
    }

    // The folders a look at the project folder `directory` may run git in: the folder itself and every folder
    // above it, one of which is the repository's top level. git opens a relative excludes, attributes or
    // mailmap file from there, and names its own configuration file relative to it.
    std::vector<fs::path> working_folders(fs::path const& directory)
    {
        std::vector<fs::path> folders {directory};
        while (folders.back() != folders.back().parent_path())
            folders.push_back(folders.back().parent_path());
        return folders;
    }

    // The file an entry is written in: its path, or for a relative one each working folder's file of that
    // name.
    std::vector<fs::path> origin_files(ConfigEntry const& entry, std::span<fs::path const> folders)
    {
        constexpr std::string_view file_origin = "file:";
        if (!entry.origin.starts_with(file_origin))
            return {};
        fs::path file(entry.origin.substr(file_origin.size()));
        if (file.is_absolute())
            return {file};
        std::vector<fs::path> files;
        for (auto const& folder : folders) {
            if (names_regular_file(folder / file))
                files.push_back(folder / file);
        }
        return files;
    }

    std::string refusal(ConfigEntry const& entry, fs::path const& place, std::string_view why)
    {
        return fmt::format("The repository's configuration names {} ({}), {}",
            echoed_input(path_text(place), 256), entry.key, why);
    }

    // Reads the configuration the app follows: the repository's own entries, and those of the files they
    // include, depth after depth.
    class ConfigReading {
    public:
        explicit ConfigReading(fs::path directory)
            : m_directory(std::move(directory))
            , m_folders(working_folders(m_directory))
        {
        }

        std::expected<void, std::string> take(std::vector<ConfigEntry> entries, int depth)
        {
            for (auto& entry : entries) {
                if (depth == 0 && entry.scope != "local" && entry.scope != "worktree")
                    continue;
                if (auto checked = check(entry, depth); !checked)
                    return checked;
                m_entries.push_back(std::move(entry));
            }
            return {};
        }

        [[nodiscard]] std::vector<ConfigEntry> const& entries() const { return m_entries; }

    private:
        std::expected<void, std::string> check(ConfigEntry const& entry, int depth)
        {
            // A key written without a value names nothing: git refuses it.
            if (!entry.value || !(is_include(entry) || names_file(entry)))
                return {};
            std::vector<fs::path> bases;
            if (is_include(entry)) {
                for (auto const& file : origin_files(entry, m_folders))
                    bases.push_back(file.parent_path());
            } else {
                bases = m_folders;
            }
            // git takes this from where it was built; the app cannot tell where that is.
            if (entry.value->starts_with("%(prefix)/"))
                return std::unexpected(refusal(entry, *entry.value, "a place the app cannot check"));
            for (auto const& place : places_of(*entry.value, bases)) {
                if (!opens_without_waiting(place))
                    return std::unexpected(refusal(
                        entry, place, "which is not a regular file: git would wait on it without end"));
                if (is_include(entry) && depth < include_depth_limit && names_regular_file(place)) {
                    auto included = list_entries(m_directory, place);
                    if (!included)
                        return std::unexpected(std::move(included.error()));
                    if (auto taken = take(std::move(*included), depth + 1); !taken)
                        return taken;
                }
            }
            return {};
        }

        fs::path m_directory;
        std::vector<fs::path> m_folders;
        std::vector<ConfigEntry> m_entries;
    };

} // namespace

std::vector<ConfigEntry> parse_config_listing(std::string_view listing)
{
    std::vector<ConfigEntry> entries;
    while (!listing.empty()) {
        // Scope, origin, and the key with its value after a line feed, each ended by NUL.
        std::array<std::string_view, 3> fields;
        for (auto& field : fields) {
            auto end = listing.find('\0');
            if (end == std::string_view::npos)
                return entries;
            field = listing.substr(0, end);
            listing.remove_prefix(end + 1);
        }
        auto const& [scope, origin, key_and_value] = fields;
        auto line_feed = key_and_value.find('\n');
        ConfigEntry entry {
            .scope = std::string(scope),
            .origin = std::string(origin),
            .key = std::string(key_and_value.substr(0, line_feed)),
        };
        if (line_feed != std::string_view::npos)
            entry.value = std::string(key_and_value.substr(line_feed + 1));
        entries.push_back(std::move(entry));
    }
    return entries;
}

RepositoryDrivers drivers_switched_off(std::span<ConfigEntry const> entries)
{
    // Section and driver name, each once; a key is "section.name.variable", and the name may hold dots.
    std::set<std::pair<std::string_view, std::string_view>> drivers;
    for (auto const& entry : entries) {
        std::string_view key = entry.key;
        auto first_dot = key.find('.');
        auto last_dot = key.rfind('.');
        if (first_dot == std::string_view::npos || first_dot == last_dot)
            continue;
        auto section = key.substr(0, first_dot);
        if (section == "filter" || section == "diff")
            drivers.emplace(section, key.substr(first_dot + 1, last_dot - first_dot - 1));
    }
    RepositoryDrivers result;
    for (auto const& [section, name] : drivers) {
        for (auto variable : driver_keys(section))
            result.switched_off.push_back(
                fmt::format("--config-env={}.{}.{}={}", section, name, variable, switched_off_variable));
    }
    return result;
}

std::expected<RepositoryDrivers, std::string> read_repository_config(std::filesystem::path const& directory)
{
    auto listed = list_entries(directory, std::nullopt);
    if (!listed)
        return std::unexpected(std::move(listed.error()));
    ConfigReading reading(directory);
    if (auto taken = reading.take(std::move(*listed), 0); !taken)
        return std::unexpected(std::move(taken.error()));
    return drivers_switched_off(reading.entries());
}

} // namespace kestrow
