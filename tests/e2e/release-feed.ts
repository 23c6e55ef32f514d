// The stand-in release feed of the backend's tests (backend/tests/support/release_feed.py), started for the
// end-to-end suite: an HTTPS server on 127.0.0.1 with a CA of its own, answering from routes the test sets.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const script = resolve(__dirname, "../../backend/tests/support/release_feed.py");

export interface FeedRequest {
  method: string;
  path: string;
  headers: Record<string, string>;
}

export class ReleaseFeed {
  private constructor(
    readonly folder: string,
    private readonly server: ChildProcess,
    readonly origin: string,
  ) {}

  static async start(): Promise<ReleaseFeed> {
    const folder = mkdtempSync(join(tmpdir(), "kestrow-feed-"));
    const server = spawn("python3", [script, folder, "api"], { stdio: "ignore" });
    const portFile = join(folder, "api.port");
    for (let waited = 0; !existsSync(portFile); waited += 100) {
      if (waited > 30000 || server.exitCode !== null) throw new Error("the release feed did not start");
      await new Promise((done) => setTimeout(done, 100));
    }
    return new ReleaseFeed(folder, server, `https://127.0.0.1:${readFileSync(portFile, "utf8")}`);
  }

  get caFile(): string {
    return join(this.folder, "ca.pem");
  }

  setRoutes(routes: Record<string, unknown>) {
    writeFileSync(join(this.folder, "api.routes.json"), JSON.stringify(routes));
  }

  requests(): FeedRequest[] {
    const log = join(this.folder, "api.log");
    if (!existsSync(log)) return [];
    return readFileSync(log, "utf8")
      .split("\n")
      .filter(Boolean)
      .map((line) => JSON.parse(line) as FeedRequest);
  }

  stop() {
    this.server.kill("SIGKILL");
    rmSync(this.folder, { recursive: true, force: true });
  }
}

// A minisign key made without a password, and the Base64 texts that settings and manifests carry.
export class SigningKey {
  constructor(private readonly folder: string) {
    run(["-G", "-W", "-p", join(folder, "release.pub"), "-s", join(folder, "release.key")]);
  }

  get publicKey(): string {
    return readFileSync(join(this.folder, "release.pub")).toString("base64");
  }

  sign(file: string): string {
    run(["-S", "-s", join(this.folder, "release.key"), "-m", file, "-x", `${file}.minisig`, "-t", "kestrow 1.0.2"]);
    return readFileSync(`${file}.minisig`).toString("base64");
  }
}

function run(args: string[]) {
  const ran = spawnSync("minisign", args, { encoding: "utf8" });
  if (ran.status !== 0) throw new Error(`minisign ${args.join(" ")}: ${ran.stderr}`);
}
