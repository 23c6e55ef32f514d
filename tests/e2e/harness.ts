// Drives the real app for end-to-end tests: the built executable, started by WebKitWebDriver, with a HOME and
// XDG folders of its own per test. A test file calls useApp() once and gets a fresh app for every test; a test
// that fails leaves a screenshot in test-results/.
//
//   const app = useApp();
//   it("shows the title", async () => {
//     expect(await app().driver.getTitle()).toBe("Kestrow");
//     await app().click("button.new-workspace");
//     await app().type("input[name=name]", "Demo");
//     expect(await app().text("h1")).toBe("Demo");
//     expect(await app().invoke("plugin:app|version")).toEqual({ ok: true, value: "1.0.1" });
//     await app().restart(); // the same HOME and XDG folders, a new process
//   });
import { spawn, type ChildProcess } from "node:child_process";
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { Capabilities, WebDriver, By, error as driverError, type WebElement } from "selenium-webdriver";
import { Executor, HttpClient } from "selenium-webdriver/http";
import { afterEach, beforeEach, type TestContext } from "vitest";

const root = resolve(__dirname, "../..");

// The processes `pid` has started and not yet seen end.
function childProcesses(pid: number): number[] {
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((task) =>
      readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").trim().split(" ").filter(Boolean).map(Number),
    );
  } catch {
    // Ended meanwhile.
    return [];
  }
}

export function appExecutable(): string {
  return process.env.KESTROW_APP ?? join(root, "build/release/kestrow");
}

// What a click or a read can meet while the page re-renders or a panel fades in: the element was replaced, or
// something still lies over it. Trying again a moment later is what a user's second click would do.
function isTransientPageState(failure: unknown): boolean {
  return (
    failure instanceof driverError.StaleElementReferenceError ||
    failure instanceof driverError.ElementClickInterceptedError ||
    failure instanceof driverError.ElementNotInteractableError
  );
}

/** Runs `attempt` until it does not meet a passing state of the page, for `timeout` ms at most. */
export async function retryWhilePageSettles<T>(attempt: () => Promise<T>, timeout = 10000): Promise<T> {
  const deadline = Date.now() + timeout;
  for (;;) {
    try {
      return await attempt();
    } catch (failure) {
      if (!isTransientPageState(failure) || Date.now() > deadline) throw failure;
      await new Promise((done) => setTimeout(done, 100));
    }
  }
}

/** Waits until `condition` holds, looking again when the page was mid-render instead of failing. */
export function waitUntil<T>(driver: WebDriver, condition: () => Promise<T>, timeout: number, message: string) {
  return driver.wait(() => retryWhilePageSettles(condition, timeout), timeout, message);
}

/** The first element `locator` finds, once there is one. */
export function locate(driver: WebDriver, locator: By, timeout = 10000): Promise<WebElement> {
  return waitUntil(driver, async () => (await driver.findElements(locator))[0], timeout, `no element matches ${locator}`);
}

/** Clicks the element `locator` finds, once it is there and nothing covers it. */
export async function clickWhenReady(driver: WebDriver, locator: By, timeout = 10000): Promise<void> {
  await locate(driver, locator, timeout);
  await retryWhilePageSettles(async () => (await driver.findElement(locator)).click(), timeout);
}

// What a bridge call from the page gave: the value, or the rejection with its JavaScript type, so a test can
// see that a refusal is a plain string.
export type BridgeResult = { ok: true; value: unknown } | { ok: false; error: unknown; errorType: string };

function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => (typeof address === "object" && address ? resolvePort(address.port) : reject()));
    });
    server.on("error", reject);
  });
}

async function waitForDriver(url: string, driver: ChildProcess) {
  for (let attempt = 0; attempt < 100; attempt++) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver ended with status ${driver.exitCode}`);
    try {
      if ((await fetch(`${url}/status`)).ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error("WebKitWebDriver did not start");
}

export interface AppOptions {
  // Variables added to the app's environment, for example a PATH that leads to fake tools; a function is
  // called at each start, so it may name what the test's own set-up made.
  env?: Record<string, string> | (() => Record<string, string>);
  // Runs a copy of the executable from the test's folder (App.executable), which an update may replace.
  copyExecutable?: boolean;
}

export class App {
  private appPid = 0;

  private constructor(
    private session: WebDriver,
    readonly home: string,
    readonly executable: string,
    private webDriverService: ChildProcess,
    private readonly options: AppOptions,
  ) {}

  get driver(): WebDriver {
    return this.session;
  }

  static async start(options: AppOptions = {}): Promise<App> {
    const home = mkdtempSync(join(tmpdir(), "kestrow-e2e-"));
    try {
      let executable = appExecutable();
      if (options.copyExecutable) {
        mkdirSync(join(home, "bin"));
        executable = join(home, "bin", "kestrow");
        copyFileSync(appExecutable(), executable);
        chmodSync(executable, 0o755);
      }
      const { driver, service } = await App.launch(home, executable, options);
      const app = new App(driver, home, executable, service, options);
      app.appPid = app.appProcessId();
      return app;
    } catch (error) {
      rmSync(home, { recursive: true, force: true });
      throw error;
    }
  }

  // Ends the app and starts it again with the same HOME and XDG folders, as a user restarting it would: the
  // main window is closed, and the app ends by itself.
  async restart() {
    await this.stop();
    const { driver, service } = await App.launch(this.home, this.executable, this.options);
    this.session = driver;
    this.webDriverService = service;
    this.appPid = this.appProcessId();
  }

  private static async launch(
    home: string,
    executable: string,
    options: AppOptions,
  ): Promise<{ driver: WebDriver; service: ChildProcess }> {
    const folders = {
      XDG_DATA_HOME: join(home, "data"),
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_CACHE_HOME: join(home, "cache"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_RUNTIME_DIR: join(home, "runtime"),
    };
    for (const folder of Object.values(folders)) mkdirSync(folder, { recursive: true, mode: 0o700 });
    const port = await freePort();
    const url = `http://127.0.0.1:${port}`;
    // The driver starts the app with its own environment, so the app gets the test's folders.
    const service = spawn("WebKitWebDriver", [`--port=${port}`], {
      env: {
        ...process.env,
        HOME: home,
        ...folders,
        MESA_SHADER_CACHE_DISABLE: "true",
        ...(typeof options.env === "function" ? options.env() : options.env),
      },
      stdio: ["ignore", "ignore", "pipe"],
    });
    service.stderr!.on("data", () => {});
    try {
      await waitForDriver(url, service);
      const capabilities = new Capabilities({
        "webkitgtk:browserOptions": { binary: executable, args: [] },
      });
      const driver = await WebDriver.createSession(new Executor(new HttpClient(url)), capabilities);
      await driver.wait(async () => (await driver.executeScript("return document.readyState")) === "complete", 15000);
      return { driver, service };
    } catch (error) {
      // Ending the service leaves the app it started running, so a failed start would keep a whole app busy
      // beside every later test.
      for (const app of childProcesses(service.pid!)) {
        try {
          process.kill(app, "SIGKILL");
        } catch {
          // Ended meanwhile.
        }
      }
      service.kill();
      throw error;
    }
  }

  async find(css: string, timeout = 5000): Promise<WebElement> {
    return locate(this.driver, By.css(css), timeout);
  }

  async click(css: string) {
    await clickWhenReady(this.driver, By.css(css));
  }

  async type(css: string, text: string) {
    await (await this.find(css)).sendKeys(text);
  }

  async text(css: string): Promise<string> {
    return (await this.find(css)).getText();
  }

  // Calls a command through the page's bridge, as the web interface does.
  async invoke(command: string, args: Record<string, unknown> = {}): Promise<BridgeResult> {
    return this.driver.executeAsyncScript(
      `const [command, args, done] = arguments;
       window.__KESTROW_INTERNALS__.invoke(command, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: typeof error === "string" ? error : String(error), errorType: typeof error }));`,
      command,
      args,
    );
  }

  // Makes the page of the window labelled `label` the one the driver talks to. The hidden pet window loads its
  // page only once the main page's header answers, so a start may not show it yet: it is waited for.
  async switchToWindow(label: string) {
    const path = label === "main" ? "/index.html" : `/${label}/index.html`;
    const shows = async () => {
      for (const handle of await this.driver.getAllWindowHandles()) {
        await this.driver.switchTo().window(handle);
        if ((await this.driver.executeScript("return location.pathname")) === path) return true;
      }
      return false;
    };
    await this.driver.wait(shows, 10000, `no window shows ${path}`);
  }

  // The app's process: the child the WebDriver service started.
  appProcessId(): number {
    const [app] = childProcesses(this.webDriverService.pid!);
    if (app === undefined) throw new Error("the WebDriver service has started no app");
    return app;
  }

  // Whether a process has ended (an ended child that nobody has reaped yet counts).
  static hasEnded(pid: number): boolean {
    let stat: string;
    try {
      stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    } catch {
      // Gone, also when it was reaped between a check and the read.
      return true;
    }
    return stat.slice(stat.lastIndexOf(")") + 2).startsWith("Z");
  }

  // The processes the app has started and theirs in turn, with their program names; ended ones are left out.
  descendants(): { pid: number; name: string }[] {
    const tree: { pid: number; name: string }[] = [];
    const visit = (parent: number) => {
      for (const pid of childProcesses(parent)) {
        if (App.hasEnded(pid)) continue;
        try {
          tree.push({ pid, name: readFileSync(`/proc/${pid}/comm`, "utf8").trim() });
        } catch {
          continue;
        }
        visit(pid);
      }
    };
    visit(this.appPid);
    return tree;
  }

  async screenshot(file: string) {
    mkdirSync(join(root, "test-results"), { recursive: true });
    writeFileSync(join(root, "test-results", file), await this.driver.takeScreenshot(), "base64");
  }

  // Ends the app as its user does, by closing its main window, and then its WebDriver service; the folders
  // stay. The app lets its page leave first: ending the session at once would have the service kill it
  // meanwhile, with whatever its terminals run. An app that does not end by itself is killed.
  private async stop() {
    const bounded = (work: Promise<unknown>) =>
      Promise.race([work, new Promise((done) => setTimeout(done, 5000))]).catch(() => undefined);
    await bounded(this.closeMainWindow());
    for (let waited = 0; !App.hasEnded(this.appPid) && waited < 5000; waited += 100)
      await new Promise((done) => setTimeout(done, 100));
    // The app has gone, and may answer the end of the session no more.
    await bounded(this.session.quit());
    if (!App.hasEnded(this.appPid)) process.kill(this.appPid, "SIGKILL");
    this.webDriverService.kill();
  }

  private async closeMainWindow() {
    for (const handle of await this.session.getAllWindowHandles()) {
      await this.session.switchTo().window(handle);
      const path = await this.session.executeScript<string>("return location.pathname");
      if (!path.startsWith("/pet/")) return this.session.close();
    }
  }

  async close() {
    // The app must be gone before its folders are removed.
    await this.stop();
    // The web view's helper processes may still be writing their caches for a moment.
    for (let attempt = 0; ; attempt++) {
      try {
        rmSync(this.home, { recursive: true, force: true });
        return;
      } catch (error) {
        if (attempt === 50) throw error;
        await new Promise((done) => setTimeout(done, 100));
      }
    }
  }
}

// Every refusal of the page's content security policy since the page loaded, as the shell records them under
// WebDriver from before the page's own scripts run: a refused style draws wrong without any other sign.
export function policyViolations(app: App): Promise<unknown[]> {
  return app.driver.executeScript<unknown[]>("return [...window.__KESTROW_POLICY_VIOLATIONS__]");
}

// A fresh app for every test of the file; a failed test leaves test-results/<test name>.png.
export function useApp(options: AppOptions = {}): () => App {
  let app: App | undefined;
  beforeEach(async () => {
    app = await App.start(options);
  });
  afterEach(async (context: TestContext) => {
    if (!app) return;
    if (context.task.result?.state === "fail") {
      const name = context.task.name.replace(/[^a-z0-9]+/gi, "-").toLowerCase();
      // Of the main window: a hidden window draws nothing to take. Bounded, as the app may be stuck.
      const shot = app
        .switchToWindow("main")
        .then(() => app!.screenshot(`${name}.png`))
        .catch(() => undefined);
      await Promise.race([shot, new Promise((done) => setTimeout(done, 10000))]);
    }
    await app.close();
    app = undefined;
  });
  return () => {
    if (!app) throw new Error("the app is not running");
    return app;
  };
}
