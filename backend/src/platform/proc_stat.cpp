/*
 * Splits the part of a stat line behind the program name into views on the caller's text.
 */
#include "platform/proc_stat.h"

namespace kestrow {

std::vector<std::string_view> proc_stat_fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    // For "7 (a) b) S 1\n" this finds the ')' before " S", giving "S" and "1".
    auto close = line.rfind(')');
    if (close == std::string_view::npos)
        return fields;
    line.remove_prefix(close + 1);
    while (!line.empty()) {
        auto start = line.find_first_not_of(" \n");
        if (start == std::string_view::npos)
            break;
        line.remove_prefix(start);
        auto end = line.find_first_of(" \n");
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    }
    return fields;
}

} // namespace kestrow
