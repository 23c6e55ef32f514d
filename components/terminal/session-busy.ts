// Whether starting a session's shell again elsewhere would end something: a program runs in its terminal
// besides the shell, or the session is an agent's. Views outside the terminal grid ask before they reuse a
// session (Git Lens moving it to a worktree); the grid's registry, which alone holds each session's
// terminal, answers while it is on the page.

type BusyCheck = (sessionId: string) => Promise<boolean>;

let check: BusyCheck | null = null;

/** The registry answers from now on; the returned function withdraws it. */
export function answerSessionBusy(next: BusyCheck): () => void {
  check = next;
  return () => {
    if (check === next) check = null;
  };
}

/** False while no registry is on the page, as no terminal then runs. */
export function isSessionBusy(sessionId: string): Promise<boolean> {
  return check ? check(sessionId) : Promise.resolve(false);
}
