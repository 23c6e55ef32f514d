#pragma once

#include <chrono>
#include <sys/types.h>

namespace kestrow {

// Makes sure nothing of the session led by `leader`, a child of this process, outlives it. Every process
// still in the session after `grace` gets SIGHUP (and SIGCONT, so a stopped one sees it), those still there
// after another `grace` get SIGKILL. Returns once the leader is reaped and no live process is left in the
// session; a program that left the session (setsid) is its own business.
void end_session(pid_t leader, std::chrono::milliseconds grace);

// True while some process that is not a zombie belongs to session `session`.
[[nodiscard]] bool session_has_live_process(pid_t session);

// True while a process of session `session` other than its leader (the process whose id the session
// bears) is alive: a program the leader started, in the foreground or as a background job, which ending
// the session would end too.
[[nodiscard]] bool session_has_live_process_besides_leader(pid_t session);

} // namespace kestrow
