#include "shell/script_heap.h"

// The script library's own full collection. It is exported by the library but has no declaration in its
// public headers, which offer no way to collect.
void jscContextGarbageCollect(JSCContext* context, bool sanitize_stack);

namespace kestrow {

void collect_script_garbage(JSCContext* context)
{
    jscContextGarbageCollect(context, false);
}

} // namespace kestrow
