#pragma once

#include "system/process_tree.h"

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace kestrow {

class AppHandle;

// What the app's process tree uses: processor time in percent of one logical processor (it can exceed 100),
// memory in mebibytes and as a share of the machine's physical memory.
struct SystemInfo {
    float cpu_usage = 0;
    double memory_mb = 0;
    float memory_percent = 0;
};

// {"cpu_usage", "memory_mb", "memory_percent"}; the single-precision figures in their shortest form.
void to_json(nlohmann::ordered_json& json, SystemInfo const& info);

// Follows one process tree from call to call. Processor use is measured over the time since the previous
// call, so the first call answers 0 for it; memory is the tree's at the moment of the call.
class ResourceMeter {
public:
    using Clock = std::chrono::steady_clock;

    // Processor time is counted in ticks of 10 ms: over a shorter interval one tick more or less would swing
    // the figure by tens of percent.
    static constexpr auto shortest_interval = std::chrono::milliseconds(250);

    SystemInfo measure(ProcessTable const& table, Pid root, Clock::time_point now);

private:
    struct Sample {
        Clock::time_point time;
        TreeReading reading;
    };

    std::mutex m_mutex;
    std::optional<Sample> m_previous;
    float m_cpu_usage = 0;
};

// The body of get_app_resources: the app's own process and all its descendants.
SystemInfo get_app_resources(AppHandle& app);

} // namespace kestrow
