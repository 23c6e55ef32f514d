#include "core/dispatcher.h"

#include "core/command_table.h"

#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <optional>

namespace kestrow {

namespace {

    std::string lane_argument(nlohmann::json const& args, std::string_view key)
    {
        auto const* value = find_argument(args, key);
        if (!value)
            return {};
        return value->is_string() ? value->get<std::string>() : value->dump();
    }

    // Two spellings of one project folder ("/p/a/" and "/p/./a") share a lane.
    std::string project_lane(nlohmann::json const& args)
    {
        auto root = std::filesystem::path(lane_argument(args, "rootPath")).lexically_normal().string();
        while (root.size() > 1 && root.ends_with('/'))
            root.pop_back();
        return "project:" + root;
    }

    // The lane a direct command runs in, or none when it may run beside anything.
    std::optional<std::string> lane_of(CommandEntry const& entry, nlohmann::json const& args)
    {
        switch (entry.lane) {
        case LanePolicy::Storage:
            return "storage";
        case LanePolicy::TerminalCreate:
            return "pty-create";
        case LanePolicy::Terminal:
            return "pty:" + lane_argument(args, "id");
        case LanePolicy::TerminalRead:
            return "pty-read:" + lane_argument(args, "id");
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

void answer_call(CommandEntry const& entry, CommandContext const& context, Call& call) noexcept
{
    try {
        entry.adapter(entry, context, call);
    } catch (std::exception const& error) {
        if (!call.reply.answered())
            call.reply.reject(fmt::format("{} failed: {}", entry.name, error.what()));
    } catch (...) {
        if (!call.reply.answered())
            call.reply.reject(fmt::format("{} failed", entry.name));
    }
}

bool answer_always_in_place(CommandEntry const& entry, CommandContext const& context, Call& call) noexcept
{
    answer_call(entry, context, call);
    return true;
}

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

} // namespace kestrow
