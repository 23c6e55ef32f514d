/*
 * Works out a process tree and what it uses from a ProcessTable alone, without asking the system.
 * The table names only parents, so descendants first turns them into child lists and walks down
 * from the root; read_tree sums the memory of that walk and notes each process's ticks.
 * ticks_between then compares two such readings.
 */
#include "system/process_tree.h"

#include <unordered_map>
#include <unordered_set>

namespace kestrow {

std::vector<Pid> descendants(ProcessTable const& table, Pid root)
{
    std::unordered_map<Pid, std::vector<Pid>> children;
    for (auto const& process : table.processes) {
        if (process.parent)
            children[*process.parent].push_back(process.pid);
    }
    std::vector<Pid> found;
    std::unordered_set<Pid> seen {root};
    std::vector<Pid> frontier {root};
    while (!frontier.empty()) {
        std::vector<Pid> next;
        for (auto parent : frontier) {
            auto below = children.find(parent);
            if (below == children.end())
                continue;
            for (auto child : below->second) {
                if (seen.insert(child).second) {
                    found.push_back(child);
                    next.push_back(child);
                }
            }
        }
        frontier = std::move(next);
    }
    return found;
}

std::optional<TreeReading> read_tree(ProcessTable const& table, Pid root)
{
    // The pointers lead into the table, which must stay unchanged while they are used. If a pid
    // occurs twice, emplace keeps the first entry.
    std::unordered_map<Pid, ProcessInfo const*> by_pid;
    for (auto const& process : table.processes)
        by_pid.emplace(process.pid, &process);
    if (!by_pid.contains(root))
        return std::nullopt;
    TreeReading reading;
    auto add = [&](Pid pid) {
        // The lookup cannot miss: the root was checked above, and descendants answers only pids
        // that come from table entries.
        auto const& process = *by_pid.at(pid);
        reading.memory_bytes += process.memory_bytes;
        reading.cpu_ticks[{process.pid, process.start_ticks}] = process.cpu_ticks;
    };
    add(root);
    for (auto pid : descendants(table, root))
        add(pid);
    return reading;
}

std::uint64_t ticks_between(TreeReading const& before, TreeReading const& after)
{
    std::uint64_t ticks = 0;
    for (auto const& [key, now] : after.cpu_ticks) {
        auto then = before.cpu_ticks.find(key);
        std::uint64_t earlier = then == before.cpu_ticks.end() ? 0 : then->second;
        // The counts are unsigned, so a smaller later count would wrap around if subtracted. A
        // process going from 100 to 130 and a new one with 5 give 35 together.
        if (now > earlier)
            ticks += now - earlier;
    }
    return ticks;
}

} // namespace kestrow
