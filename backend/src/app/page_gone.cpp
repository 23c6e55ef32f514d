#include "app/page_gone.h"

#include "core/dispatcher.h"
#include "terminal/pty_state.h"

namespace kestrow {

void page_gone(Backend& backend, CallerPage page)
{
    auto* terminals = backend.states().find<terminal::PtyState>();
    if (!terminals)
        return;
    // Each is closed as the page would have closed it, beside the others: at once, and the writes still on
    // their way to it are dropped.
    for (auto id : terminals->end_page(page)) {
        Call close {.command = "pty_close", .args = {{"id", id}}, .reply = Reply([](Answer) {})};
        backend.dispatch(close);
    }
}

} // namespace kestrow
