#pragma once

#include <chrono>
#include <sys/types.h>

namespace kestrow {

// Ends what of the session led by `leader`, a child of this process, may not outlive its terminal: the
// leader and the session's processes of the process group `foreground` (the terminal's foreground job; -1
// for none). Each of them still there after `grace` gets SIGHUP (and SIGCONT, so a stopped one sees it),
// those still there after another `grace` get SIGKILL. Returns once the leader is reaped and none of them is
// left. The session's other processes, its background jobs, are the shell's to hang up: one the user
// detached (nohup, disown) or that ignores the hang-up keeps running, as after closing any terminal.
void end_session(pid_t leader, pid_t foreground, std::chrono::milliseconds grace);

// True while some process that is not a zombie belongs to session `session`.
[[nodiscard]] bool session_has_live_process(pid_t session);

// True while a process of session `session` other than its leader (the process whose id the session
// bears) is alive: a program the leader started, in the foreground or as a background job, which ending
// the session would end too.
[[nodiscard]] bool session_has_live_process_besides_leader(pid_t session);

} // namespace kestrow
