#include "core/command_table.h"

namespace kestrow {

CommandEntry const* CommandTable::find(std::string_view name) const
{
    // Names outside the table's lengths are declined without looking at their bytes; otherwise only names of
    // the same length are compared.
    if (name.size() < m_shortest_name || name.size() > m_longest_name)
        return nullptr;
    for (auto const& entry : m_entries) {
        if (entry.name.size() == name.size() && entry.name == name)
            return &entry;
    }
    return nullptr;
}

} // namespace kestrow
