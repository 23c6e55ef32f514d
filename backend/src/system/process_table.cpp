/*
 * Reads /proc into a ProcessTable, either by listing every process or by walking from one pid
 * through its threads' children lists. Both ways start from empty_table for the machine's figures
 * and read each process through read_process and parse_process_stat. A process that cannot be read
 * or parsed is left out and does not fail the table, since processes can end at any moment during
 * the read.
 */
#include "system/process_table.h"

#include "platform/files.h"
#include "platform/proc_stat.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <unordered_set>

namespace kestrow {

namespace {

    // sysconf answers -1 for a figure it cannot give; that and 0 both give way to the fallback.
    std::uint64_t system_figure(int name, std::uint64_t fallback)
    {
        long value = ::sysconf(name);
        return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
    }

    // With pages of 4096 bytes, 2,097,152 physical pages give 8 GiB. An unknown page count leaves
    // the total at 0, and ResourceMeter then skips its division and reports a memory share of 0.
    ProcessTable empty_table(std::uint64_t page_size)
    {
        return ProcessTable {
            .total_memory_bytes = system_figure(_SC_PHYS_PAGES, 0) * page_size,
            .ticks_per_second = system_figure(_SC_CLK_TCK, 100),
        };
    }

    std::optional<ProcessInfo> read_process(std::filesystem::path const& folder, std::uint64_t page_size)
    {
        auto text = read_regular_file(folder / "stat");
        if (!text || !*text)
            return std::nullopt;
        return parse_process_stat(**text, page_size);
    }

    // The children that the threads of the process in `folder` started, as their "children" lists name
    // them; nullopt when the first thread has no such list.
    std::optional<std::vector<Pid>> children_of(std::filesystem::path const& folder)
    {
        std::vector<Pid> children;
        std::error_code error;
        // Set by any list that could be read, even an empty one: a process without children
        // answers an empty vector, which callers must tell apart from nullopt.
        bool listed = false;
        for (std::filesystem::directory_iterator task(folder / "task", error), end; !error && task != end;
             task.increment(error)) {
            auto text = read_regular_file(task->path() / "children");
            if (!text || !*text)
                continue;
            listed = true;
            std::string_view rest = **text;
            while (!rest.empty()) {
                // For "12 34 " the first blank is at 2, so "12" is parsed and three characters are
                // dropped, then the same happens to "34". Without a blank, the whole rest is the
                // last pid.
                auto blank = rest.find(' ');
                if (auto child = proc_number<Pid>(rest.substr(0, blank)))
                    children.push_back(*child);
                rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
            }
        }
        if (!listed)
            return std::nullopt;
        return children;
    }

} // namespace

std::optional<ProcessInfo> parse_process_stat(std::string_view text, std::uint64_t page_size)
{
    // Positions in the fields after the name: ppid is field 4 of the line, utime 14, stime 15,
    // starttime 22, rss 24.
    constexpr std::size_t ppid = 1, utime = 11, stime = 12, starttime = 19, rss = 21;
    auto pid = proc_number<Pid>(text.substr(0, text.find(' ')));
    auto fields = proc_stat_fields(text);
    // rss is the highest index used, so this one bound covers all five reads below. An index is
    // the field's number in the line less 3, as in 24 - 3 = 21.
    if (!pid || fields.size() <= rss)
        return std::nullopt;
    auto parent = proc_number<Pid>(fields[ppid]);
    auto user = proc_number<std::uint64_t>(fields[utime]);
    auto system = proc_number<std::uint64_t>(fields[stime]);
    auto start = proc_number<std::uint64_t>(fields[starttime]);
    // Read as signed, so that a negative count can be recognised and become 0 bytes below; cast to
    // unsigned it would turn into a huge figure.
    auto pages = proc_number<std::int64_t>(fields[rss]);
    if (!parent || !user || !system || !start || !pages)
        return std::nullopt;
    return ProcessInfo {
        .pid = *pid,
        .parent = *parent > 0 ? std::optional<Pid>(*parent) : std::nullopt,
        .cpu_ticks = *user + *system,
        .start_ticks = *start,
        .memory_bytes = *pages > 0 ? static_cast<std::uint64_t>(*pages) * page_size : 0,
    };
}

ProcessTable read_process_table()
{
    auto page_size = system_figure(_SC_PAGESIZE, 4096);
    auto table = empty_table(page_size);
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        // /proc also holds entries such as "meminfo" and "self"; only a name that is a number
        // stands for a process.
        if (!proc_number<Pid>(entry->path().filename().native()))
            continue;
        if (auto process = read_process(entry->path(), page_size))
            table.processes.push_back(*process);
    }
    return table;
}

ProcessTable read_process_tree(Pid root)
{
    auto page_size = system_figure(_SC_PAGESIZE, 4096);
    auto table = empty_table(page_size);
    std::vector<Pid> waiting {root};
    // A pid enters the waiting list once at most, so a child named by two lists while processes
    // come and go is not counted twice.
    std::unordered_set<Pid> seen {root};
    while (!waiting.empty()) {
        auto pid = waiting.back();
        waiting.pop_back();
        auto folder = std::filesystem::path("/proc") / std::to_string(pid);
        auto process = read_process(folder, page_size);
        // A process that ended meanwhile takes its descendants out of sight with it.
        if (!process)
            continue;
        table.processes.push_back(*process);
        auto children = children_of(folder);
        // Only the root decides on the fallback; a descendant without a readable list just ends
        // its branch. The full table also holds processes outside the tree, which read_tree leaves
        // out when it follows the parent ids.
        if (!children && pid == root)
            return read_process_table();
        for (auto child : children.value_or(std::vector<Pid> {})) {
            if (seen.insert(child).second)
                waiting.push_back(child);
        }
    }
    return table;
}

} // namespace kestrow
