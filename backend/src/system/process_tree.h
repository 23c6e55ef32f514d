#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kestrow {

using Pid = std::int32_t;

// One process as the system reports it.
struct ProcessInfo {
    Pid pid = 0;
    // Absent for the processes the kernel starts itself.
    std::optional<Pid> parent;
    // Processor time used so far, in clock ticks.
    std::uint64_t cpu_ticks = 0;
    // Clock ticks after boot at which it started: together with the pid it tells a reused pid apart.
    std::uint64_t start_ticks = 0;
    // Resident memory.
    std::uint64_t memory_bytes = 0;
};

// Every process at one moment, with the figures needed to turn them into shares of the machine.
struct ProcessTable {
    std::vector<ProcessInfo> processes;
    std::uint64_t total_memory_bytes = 0;
    std::uint64_t ticks_per_second = 100;
};

// The descendants of `root`, generation by generation and in table order within a generation. Each process
// is taken once, `root` included, so parent ids that form a cycle end the walk.
[[nodiscard]] std::vector<Pid> descendants(ProcessTable const& table, Pid root);

// A process of a tree as its processor time is followed from one reading to the next.
using ProcessKey = std::pair<Pid, std::uint64_t>;

// What one process tree uses at one moment.
struct TreeReading {
    std::uint64_t memory_bytes = 0;
    std::map<ProcessKey, std::uint64_t> cpu_ticks;
};

// The tree of `root` and all its descendants; nullopt when `root` is not in the table.
[[nodiscard]] std::optional<TreeReading> read_tree(ProcessTable const& table, Pid root);

// The processor ticks the tree used between two readings. A process missing from `before` started since
// then and counts all its ticks; one that ended since then is no longer seen and adds nothing.
[[nodiscard]] std::uint64_t ticks_between(TreeReading const& before, TreeReading const& after);

} // namespace kestrow
