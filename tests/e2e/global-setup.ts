// Runs once before the end-to-end suite: checks that the app is built and gives the suite an X display,
// starting a virtual one (Xvfb) when the environment has none.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { appExecutable } from "./harness";

let xvfb: ChildProcess | undefined;

function startXvfb(): Promise<string> {
  return new Promise((resolve, reject) => {
    // -displayfd writes the display number it chose once the server accepts connections.
    const server = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "inherit", "pipe"],
    });
    xvfb = server;
    let output = "";
    server.stdio[3]!.on("data", (chunk: Buffer) => {
      output += chunk.toString();
      if (output.includes("\n")) resolve(`:${output.trim()}`);
    });
    server.on("error", reject);
    server.on("exit", (code) => reject(new Error(`Xvfb ended with status ${code}`)));
  });
}

export async function setup() {
  if (!existsSync(appExecutable()))
    throw new Error(`${appExecutable()} is missing: build the app first (scripts/build.sh release)`);
  if (!process.env.DISPLAY) process.env.DISPLAY = await startXvfb();
}

export async function teardown() {
  xvfb?.kill();
}
