import { invoke } from "./bridge";

// The backend's terminal sessions. Their answers are plain values and are read without a schema.

// The most one read brings. The page takes an answer whole, and nothing else of the page runs meanwhile
// (another terminal's echo, a click, any other answer): a terminal on screen gets a quarter of a MiB a read at
// first, then a batch its widget parses in a tenth of a second (components/terminal/output-pacer.ts), and while
// there is more reads again as soon as it has handed the last batch over; one off screen gets only a little,
// as it is not looked at and four of them flooding must not crowd out the one that is. The rest waits in the
// backend, in order, for the next read; nothing is lost, and a program that prints faster waits for its
// terminal once about two reads' worth waits.
export const SHOWN_READ_BYTES = 256 * 1024;
export const HIDDEN_READ_BYTES = 64 * 1024;

/**
 * Whether a read bounded by `maxBytes` came back full, so that more output may wait: the backend ends a read
 * at a character's end, at most three bytes short of its bound.
 */
export function readCameBackFull(text: string, maxBytes: number): boolean {
  // A UTF-16 unit stands for one to three bytes (a surrogate pair for four).
  if (text.length > maxBytes - 4) return true;
  if (3 * text.length <= maxBytes - 4) return false;
  let bytes = 0;
  for (let index = 0; index < text.length; index++) {
    const unit = text.charCodeAt(index);
    bytes += unit < 0x80 ? 1 : unit < 0x800 || (unit >= 0xd800 && unit <= 0xdfff) ? 2 : 3;
  }
  return bytes > maxBytes - 4;
}

export const ptyCreate = (cwd: string | null) => invoke<number>("pty_create", { cwd });
export const ptyWrite = (id: number, data: string) => invoke<null>("pty_write", { id, data });
/** The terminal's output since the last read, in order; at most `maxBytes` bytes of it, the rest kept for the next. */
export const ptyRead = (id: number, maxBytes?: number) =>
  invoke<string>("pty_read", maxBytes === undefined ? { id } : { id, maxBytes });
export const ptyResize = (id: number, rows: number, cols: number) => invoke<null>("pty_resize", { id, rows, cols });
export const ptyClose = (id: number) => invoke<null>("pty_close", { id });
/** Whether a program besides the shell runs in the terminal (in the foreground or the background), which
 * closing or restarting the terminal would end. */
export const ptyIsRunningProgram = (id: number) => invoke<boolean>("pty_is_running_program", { id });

/** Types a command line into the terminal, ended by a line feed. */
export const sendTerminalLine = (id: number, text: string) => ptyWrite(id, `${text}\n`);
