#pragma once

#include <functional>
#include <webkit2/webkit2.h>

namespace kestrow {

// Calls `then` on the main thread once the page shown in `view` has marked the first frame in which its
// header answers, or once it has waited a few seconds for a mark that does not come (a page that failed to
// start). Nothing is called when `cancellable` is cancelled first.
void after_first_answering_frame(WebKitWebView* view, GCancellable* cancellable, std::function<void()> then);

} // namespace kestrow
