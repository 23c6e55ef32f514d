// The blank window beside which the window benchmarks print the app's figures: GTK and WebKitGTK showing an
// empty page (bench/probe/blank_window.cpp, built into build/bench by bench/run.sh), with a HOME of its own.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const executable = resolve(__dirname, "../build/bench/blank_window");

export interface BlankProbe {
  pid: number;
  stop(): Promise<void>;
}

/** Starts the probe window on the current display and answers once its page has loaded. */
export async function startBlankProbe(): Promise<BlankProbe> {
  const home = mkdtempSync(join(tmpdir(), "kestrow-probe-"));
  const child: ChildProcess = spawn(executable, [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache"), MESA_SHADER_CACHE_DISABLE: "true" },
    stdio: ["ignore", "pipe", "ignore"],
  });
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      const ended = new Promise((done) => child.once("exit", done));
      child.kill("SIGTERM");
      await ended;
    }
    rmSync(home, { recursive: true, force: true });
  };
  try {
    await new Promise<void>((loaded, failed) => {
      let output = "";
      child.stdout!.on("data", (chunk: Buffer) => {
        output += chunk.toString();
        if (output.includes("loaded\n")) loaded();
      });
      child.once("error", failed);
      child.once("exit", (code) => failed(new Error(`the blank probe ended with status ${code}`)));
      setTimeout(() => failed(new Error("the blank probe did not load its page")), 30000);
    });
  } catch (error) {
    await stop();
    throw error;
  }
  return { pid: child.pid!, stop };
}
