#include "core/dispatcher.h"

#include "core/command_table.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <optional>

namespace kestrow {

namespace {

    // The longest path the system takes (its limit counts the closing NUL).
    constexpr std::size_t max_path_bytes = PATH_MAX - 1;

    // Only an integer can name a terminal; any other id shares one lane with the rest, where the adapter
    // refuses it. The id is looked at in place: a huge string must not be copied on the receiving thread.
    std::string terminal_key(nlohmann::json const& args)
    {
        auto const* id = find_argument(args, "id");
        return id && id->is_number_integer() ? id->dump() : std::string();
    }

    bool takes_root(CommandEntry const& entry)
    {
        return std::ranges::any_of(entry.args(), [](ArgSpec const& arg) { return arg.key == "rootPath"; });
    }

    // A project root longer than any path the system takes is refused, for a command that takes one, before
    // the call goes further: before it is copied into a lane's name or to a worker, and before a command that
    // only reads the project fails on it with "File name too long". A root that is no string is left to the
    // adapter, which refuses it.
    std::expected<void, std::string> check_root(CommandEntry const& entry, nlohmann::json const& args)
    {
        if (!takes_root(entry))
            return {};
        auto const* value = find_argument(args, "rootPath");
        if (!value || !value->is_string())
            return {};
        auto size = value->get_ref<std::string const&>().size();
        if (size > max_path_bytes)
            return std::unexpected(argument_error(entry.name, "rootPath",
                fmt::format(
                    "invalid length: a path of {} bytes, expected at most {}", size, max_path_bytes)));
        return {};
    }

    // Two spellings of one project folder ("/p/a/" and "/p/./a") share a lane; a root that is no string
    // shares a lane with the rest. The root's length was checked before.
    std::string project_lane(nlohmann::json const& args)
    {
        auto const* value = find_argument(args, "rootPath");
        if (!value || !value->is_string())
            return "project:";
        auto root = std::filesystem::path(value->get_ref<std::string const&>()).lexically_normal().string();
        while (root.size() > 1 && root.ends_with('/'))
            root.pop_back();
        return "project:" + root;
    }

    // The argument that names the lane of a command's calls, if any.
    std::optional<std::string_view> lane_argument(LanePolicy lane)
    {
        switch (lane) {
        case LanePolicy::Terminal:
        case LanePolicy::TerminalRead:
            return "id";
        case LanePolicy::ProjectChange:
            return "rootPath";
        case LanePolicy::Storage:
        case LanePolicy::AccessToken:
        case LanePolicy::TerminalCreate:
        case LanePolicy::Installs:
        case LanePolicy::Concurrent:
            return std::nullopt;
        }
        return std::nullopt;
    }

    // The lane a direct command runs in, or none when it may run beside anything.
    std::optional<std::string> lane_of(CommandEntry const& entry, nlohmann::json const& args)
    {
        switch (entry.lane) {
        case LanePolicy::Storage:
            return "storage";
        case LanePolicy::AccessToken:
            return "access-token";
        case LanePolicy::TerminalCreate:
            return "pty-create";
        case LanePolicy::Terminal:
            return "pty:" + terminal_key(args);
        case LanePolicy::TerminalRead:
            return "pty-read:" + terminal_key(args);
        case LanePolicy::ProjectChange:
            return project_lane(args);
        case LanePolicy::Installs:
            return "installs";
        case LanePolicy::Concurrent:
            return std::nullopt;
        }
        return std::nullopt;
    }

} // namespace

std::string unknown_command_error(std::string_view name)
{
    return fmt::format("command {} not found", name);
}

Backend::Backend(AppHandle& app, CommandTable const& commands) : m_app(app), m_commands(commands) { }

bool Backend::dispatch(Call& call)
{
    auto const* entry = m_commands.find(call.command);
    if (!entry)
        return false;
    if (entry->in_place && entry->in_place(*entry, CommandContext {m_app, m_states}, call))
        return true;
    if (auto root = check_root(*entry, call.args); !root) {
        call.reply.reject(std::move(root.error()));
        return true;
    }
    auto lane = lane_of(*entry, call.args);
    auto job = [this, entry, call = std::move(call)]() mutable {
        answer_call(*entry, CommandContext {m_app, m_states}, call);
    };
    if (entry->mode == RunMode::Task)
        m_lanes.run_task(std::move(job));
    else if (lane)
        m_lanes.run_in_lane(*lane, std::move(job));
    else
        m_lanes.run_concurrent(std::move(job));
    return true;
}

CallOrder Backend::order_of(std::string_view command, nlohmann::json const& args, ArgsKnown known) const
{
    auto const* entry = m_commands.find(command);
    // Tasks run side by side whatever their lane; an unknown name and a refused root are answered at once.
    if (!entry || entry->mode == RunMode::Task || !check_root(*entry, args))
        return CallOrder::free();
    auto key = lane_argument(entry->lane);
    if (known == ArgsKnown::Head && key && !find_argument(args, *key))
        return CallOrder::unknown();
    auto lane = lane_of(*entry, args);
    return lane ? CallOrder::in_lane(std::move(*lane)) : CallOrder::free();
}

} // namespace kestrow
