#pragma once

#include <jsc/jsc.h>

namespace kestrow {

// Collects the garbage of the script heap that `context` belongs to, at once. The bridge's calls and answers
// are script values in this process; a call of 64 MiB stays in that heap, unreachable, until its collector
// next runs, which can be several such calls later.
void collect_script_garbage(JSCContext* context);

} // namespace kestrow
