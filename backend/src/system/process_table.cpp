#include "system/process_table.h"

#include "platform/files.h"

#include <charconv>
#include <filesystem>
#include <unistd.h>

namespace kestrow {

namespace {

    template<class Number>
    std::optional<Number> parse_number(std::string_view text)
    {
        Number value {};
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }

    // The fields after the command name, which stands in parentheses and may itself hold blanks and
    // parentheses; fields[0] is the state, the third field of the whole line.
    std::vector<std::string_view> fields_after_name(std::string_view text)
    {
        std::vector<std::string_view> fields;
        auto close = text.rfind(')');
        if (close == std::string_view::npos)
            return fields;
        text.remove_prefix(close + 1);
        while (!text.empty()) {
            auto start = text.find_first_not_of(" \n");
            if (start == std::string_view::npos)
                break;
            text.remove_prefix(start);
            auto end = text.find_first_of(" \n");
            fields.push_back(text.substr(0, end));
            text.remove_prefix(end == std::string_view::npos ? text.size() : end);
        }
        return fields;
    }

    std::uint64_t system_figure(int name, std::uint64_t fallback)
    {
        long value = ::sysconf(name);
        return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
    }

} // namespace

std::optional<ProcessInfo> parse_process_stat(std::string_view text, std::uint64_t page_size)
{
    // Positions in the fields after the name: ppid is field 4 of the line, utime 14, stime 15,
    // starttime 22, rss 24.
    constexpr std::size_t ppid = 1, utime = 11, stime = 12, starttime = 19, rss = 21;
    auto pid = parse_number<Pid>(text.substr(0, text.find(' ')));
    auto fields = fields_after_name(text);
    if (!pid || fields.size() <= rss)
        return std::nullopt;
    auto parent = parse_number<Pid>(fields[ppid]);
    auto user = parse_number<std::uint64_t>(fields[utime]);
    auto system = parse_number<std::uint64_t>(fields[stime]);
    auto start = parse_number<std::uint64_t>(fields[starttime]);
    auto pages = parse_number<std::int64_t>(fields[rss]);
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
    ProcessTable table {
        .total_memory_bytes = system_figure(_SC_PHYS_PAGES, 0) * page_size,
        .ticks_per_second = system_figure(_SC_CLK_TCK, 100),
    };
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        if (!parse_number<Pid>(entry->path().filename().native()))
            continue;
        auto text = read_regular_file(entry->path() / "stat");
        if (!text || !*text)
            continue;
        if (auto process = parse_process_stat(**text, page_size))
            table.processes.push_back(*process);
    }
    return table;
}

} // namespace kestrow
