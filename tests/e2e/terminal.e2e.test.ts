import { describe, expect, it } from "vitest";
import { App, useApp } from "./harness";

describe("terminals through the bridge", () => {
  const app = useApp();

  // Reads terminal `id` the way the page does until `needle` has appeared, and answers all it printed.
  async function readUntil(id: number, needle: string): Promise<string> {
    let printed = "";
    for (let attempt = 0; attempt < 200 && !printed.includes(needle); attempt++) {
      const read = await app().invoke("pty_read", { id });
      expect(read.ok).toBe(true);
      printed += (read as { value: string }).value;
      await new Promise((done) => setTimeout(done, 50));
    }
    expect(printed).toContain(needle);
    return printed;
  }

  it("creates a terminal from the page, types a command into it and reads what it printed", async () => {
    const created = await app().invoke("pty_create", { cwd: app().home });
    expect(created).toEqual({ ok: true, value: 0 });
    expect(await app().invoke("pty_write", { id: 0, data: "echo hi-$((40+2))\n" })).toEqual({ ok: true, value: null });

    // The echoed command line holds "$((40+2))", not "42".
    await readUntil(0, "hi-42");

    expect(await app().invoke("pty_close", { id: 0 })).toEqual({ ok: true, value: null });
    expect(await app().invoke("pty_write", { id: 0, data: "x" })).toEqual({
      ok: false,
      error: "PTY instance is closed",
      errorType: "string",
    });
    expect(await app().invoke("pty_read", { id: 7 })).toEqual({
      ok: false,
      error: "PTY instance not found",
      errorType: "string",
    });
    expect(await app().invoke("pty_create", {})).toEqual({ ok: true, value: 1 });
  });

  it("ends a terminal's programs when the app ends, also one that ignores the hang-up", async () => {
    expect(await app().invoke("pty_create", {})).toEqual({ ok: true, value: 0 });
    await app().invoke("pty_write", { id: 0, data: "trap '' HUP; echo pid-$$ $((6*7)); sleep 300\n" });
    const shell = Number(/pid-(\d+) 42/.exec(await readUntil(0, " 42"))![1]);
    expect(App.hasEnded(shell)).toBe(false);
    await app().restart();
    for (let waited = 0; !App.hasEnded(shell) && waited < 5000; waited += 100)
      await new Promise((done) => setTimeout(done, 100));
    expect(App.hasEnded(shell)).toBe(true);
  });
});
