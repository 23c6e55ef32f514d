import { invoke } from "./bridge";

// The backend's terminal sessions. Their answers are plain values and are read without a schema.

export const ptyCreate = (cwd: string | null) => invoke<number>("pty_create", { cwd });
export const ptyWrite = (id: number, data: string) => invoke<null>("pty_write", { id, data });
export const ptyRead = (id: number) => invoke<string>("pty_read", { id });
export const ptyResize = (id: number, rows: number, cols: number) => invoke<null>("pty_resize", { id, rows, cols });
export const ptyClose = (id: number) => invoke<null>("pty_close", { id });

/** Types a command line into the terminal, ended by a line feed. */
export const sendTerminalLine = (id: number, text: string) => ptyWrite(id, `${text}\n`);
