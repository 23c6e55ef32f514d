#pragma once

#include "system/process_tree.h"

#include <optional>
#include <string_view>

namespace kestrow {

// Every process on the machine as /proc shows it now, and the machine's physical memory. A process that
// ends while the table is read is left out.
[[nodiscard]] ProcessTable read_process_table();

// `root` and its descendants as /proc shows them now, found through each thread's list of the children it
// started instead of by reading every process on the machine; without such lists (a kernel built without
// them), the whole table. Holds no process when `root` has ended.
[[nodiscard]] ProcessTable read_process_tree(Pid root);

// One process from the text of its /proc/<pid>/stat; nullopt when the text is malformed.
[[nodiscard]] std::optional<ProcessInfo> parse_process_stat(std::string_view text, std::uint64_t page_size);

} // namespace kestrow
