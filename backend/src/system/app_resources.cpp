#include "system/app_resources.h"

#include "system/process_table.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <unistd.h>

namespace kestrow {

namespace {

    // The double that prints like the float's shortest decimal form: JSON numbers are doubles, and 0.1f
    // widened as it is would be written 0.10000000149011612.
    double shortest_single(float value)
    {
        char text[32];
        auto written = std::to_chars(text, text + sizeof text, value);
        // Read back through a stream in the classic locale: libc++ has no from_chars for doubles.
        std::istringstream decimal(std::string(text, written.ptr));
        decimal.imbue(std::locale::classic());
        double widened = 0;
        decimal >> widened;
        return widened;
    }

    // One meter for the whole run: the interval of each call starts where the previous call's ended.
    ResourceMeter& app_meter()
    {
        static ResourceMeter meter;
        return meter;
    }

} // namespace

void to_json(nlohmann::ordered_json& json, SystemInfo const& info)
{
    json = {
        {"cpu_usage", shortest_single(info.cpu_usage)},
        {"memory_mb", info.memory_mb},
        {"memory_percent", shortest_single(info.memory_percent)},
    };
}

SystemInfo ResourceMeter::measure(ProcessTable const& table, Pid root, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    auto reading = read_tree(table, root);
    if (!reading) {
        m_previous.reset();
        return {};
    }
    SystemInfo info {.memory_mb = static_cast<double>(reading->memory_bytes) / 1024 / 1024};
    if (table.total_memory_bytes != 0) {
        info.memory_percent = static_cast<float>(
            static_cast<double>(reading->memory_bytes) / static_cast<double>(table.total_memory_bytes) * 100);
    }
    if (m_previous && now - m_previous->time < shortest_interval) {
        // Too soon for the clock ticks to say anything: the figure of the last full interval stands, and that
        // interval goes on.
        info.cpu_usage = m_cpu_usage;
        return info;
    }
    if (m_previous) {
        double seconds = std::chrono::duration<double>(now - m_previous->time).count();
        auto ticks = static_cast<double>(ticks_between(m_previous->reading, *reading));
        info.cpu_usage
            = static_cast<float>(ticks / static_cast<double>(table.ticks_per_second) / seconds * 100);
    }
    m_cpu_usage = info.cpu_usage;
    m_previous = Sample {now, std::move(*reading)};
    return info;
}

SystemInfo get_app_resources(AppHandle&)
{
    return app_meter().measure(read_process_tree(::getpid()), ::getpid(), ResourceMeter::Clock::now());
}

} // namespace kestrow
