#pragma once

namespace kestrow {

// Starts the application and runs it until it ends; answers the process's exit status: 0 after a normal end,
// 101 after a fatal start-up failure (one line on standard error), or the status a page asked to exit with.
// `argv` is the process's own, kept for a restart.
int run(char** argv);

} // namespace kestrow
