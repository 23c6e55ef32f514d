#pragma once

#include "core/call.h"

namespace kestrow {

class Backend;

// A page went away, replaced by another or with its window, and can reach nothing it opened any more: its
// terminals end, with everything running in them. Answers at once; the ending runs on a worker.
void page_gone(Backend& backend, CallerPage page);

} // namespace kestrow
