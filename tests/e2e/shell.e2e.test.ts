import { mkdirSync } from "node:fs";
import { createServer, type Server } from "node:http";
import { createServer as createTcpServer, type AddressInfo, type Socket } from "node:net";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { git } from "./git";
import { App, useApp } from "./harness";
import { offerSelection } from "./x-input";

describe("the desktop shell", () => {
  const app = useApp();

  it("opens the main window, titled Kestrow at 1200 x 800, on the main page", async () => {
    const { driver } = app();
    expect(await driver.getTitle()).toBe("Kestrow");
    expect(await driver.getCurrentUrl()).toBe("kestrow://app/index.html");
    const page = await driver.executeScript<Record<string, unknown>>(
      `return { width: innerWidth, height: innerHeight, secure: isSecureContext,
                api: typeof window.__KESTROW__, hydrated: Array.isArray(self.__next_f) }`,
    );
    // The page's own inline scripts ran under its policy: the framework's payload queue exists.
    expect(page).toEqual({ width: 1200, height: 800, secure: true, api: "object", hydrated: true });
    expect(await app().invoke("plugin:window|title")).toEqual({ ok: true, value: "Kestrow" });
    expect(await app().invoke("plugin:window|inner_size")).toEqual({ ok: true, value: { width: 1200, height: 800 } });
  });

  it("answers bridge calls and rejects refused ones with a plain string", async () => {
    expect(await app().invoke("plugin:app|version")).toEqual({ ok: true, value: "1.0.1" });
    expect(await app().invoke("no_such_command")).toEqual({
      ok: false,
      error: "command no_such_command not found",
      errorType: "string",
    });
    const platform = await app().invoke("get_platform_info");
    if (!platform.ok) expect(platform.errorType).toBe("string");
    expect(await app().invoke("pty_read", { id: "3" })).toMatchObject({ ok: false, errorType: "string" });
  });

  it("carries calls and answers of megabytes whole, calls in the order they were sent", async () => {
    await app().driver.manage().setTimeouts({ script: 60000 });
    const result = await app().driver.executeAsyncScript<Record<string, unknown>>(
      `const done = arguments[0];
       const invoke = window.__KESTROW_INTERNALS__.invoke;
       // Long enough to go in pieces, with characters of two code units around where the first piece ends
       // and characters of two and three bytes after them; sent and loaded twice, one code unit apart, so that
       // one of the two has a character across the end of the first piece each way.
       const long = "a".repeat((1 << 20) - 100) + "😀".repeat(100) + "é€".repeat(1 << 19);
       // A call answered while a long answer is still being taken in pieces: the settings, loaded in the
       // storage lane right after the long document, come first.
       const shortAnswerFirst = async (data) => {
         await invoke("save_activity", { data });
         const order = [];
         await Promise.all([
           invoke("load_activity").then((loaded) => order.push(loaded === data ? "long" : "long, not whole")),
           invoke("load_settings").then(() => order.push("short")),
         ]);
         return order.join(", ");
       };
       (async () => {
         // Saves of one document land in the order sent: the short one, sent last, stays.
         await Promise.all([invoke("save_activity", { data: long }), invoke("save_activity", { data: "short" })]);
         const lastStays = (await invoke("load_activity")) === "short";
         const whole = [];
         for (const data of [long, "b" + long]) {
           await invoke("save_activity", { data });
           whole.push((await invoke("load_activity")) === data);
         }
         done({ lastStays, whole, order: await shortAnswerFirst(long.repeat(4)) });
       })().catch((error) => done({ error: String(error).slice(0, 200) }));`,
    );
    expect(result).toEqual({ lastStays: true, whole: [true, true], order: "short, long" });
  });

  it("refuses plugin:process|exit and runs a granted window command", async () => {
    const exit = await app().invoke("plugin:process|exit", { code: 3 });
    expect(exit).toEqual({ ok: false, error: 'plugin:process|exit not allowed on window "main"', errorType: "string" });
    expect(await app().invoke("plugin:log|log", { level: 1, message: "x" })).toMatchObject({ ok: false });
    expect(await app().invoke("plugin:window|set_title", { title: "x" })).toMatchObject({ ok: false });
    expect(await app().invoke("plugin:window|set_size_constraints", { value: { minWidth: 900, minHeight: 700 } }))
      .toEqual({ ok: true, value: null });
    expect(await app().invoke("plugin:window|is_visible")).toEqual({ ok: true, value: true });
  });

  it("reads the desktop's selections, whichever program owns them, for the main window only", async () => {
    offerSelection("primary", "selected in another program, é\n");
    offerSelection("clipboard", "copied in another program");
    const read = (selection: string) => app().invoke("plugin:clipboard|read_text", { selection });
    expect(await read("primary")).toEqual({ ok: true, value: "selected in another program, é\n" });
    expect(await read("clipboard")).toEqual({ ok: true, value: "copied in another program" });
    expect(await read("secondary")).toMatchObject({ ok: false, error: expect.stringContaining("`selection`") });
    await app().switchToWindow("pet");
    expect(await read("primary")).toEqual({
      ok: false,
      error: 'plugin:clipboard|read_text not allowed on window "pet"',
      errorType: "string",
    });
  });

  it("creates the pet window hidden, sharing the main window's storage", async () => {
    expect(await app().invoke("plugin:window|get_all_windows")).toEqual({ ok: true, value: ["main", "pet"] });
    expect(await app().invoke("plugin:window|is_visible", { label: "pet" })).toEqual({ ok: true, value: false });
    expect(await app().invoke("plugin:window|inner_size", { label: "pet" })).toEqual({
      ok: true,
      value: { width: 192, height: 208 },
    });
    expect(await app().invoke("plugin:window|outer_position", { label: "pet" })).toEqual({
      ok: true,
      value: { x: 48, y: 48 },
    });
    expect(await app().invoke("plugin:window|is_decorated", { label: "pet" })).toEqual({ ok: true, value: false });
    await app().driver.executeScript("localStorage.setItem('kestrow_e2e', 'shared')");
    await app().switchToWindow("pet");
    // Storage reaches the other window's process shortly after the write.
    await app().driver.wait(
      async () => (await app().driver.executeScript("return localStorage.getItem('kestrow_e2e')")) === "shared",
      5000,
      "the pet window does not see the main window's storage",
    );
    expect(await app().invoke("plugin:window|title")).toEqual({ ok: true, value: "" });
  });

  it("delivers an event emitted by a page to the windows that listen", async () => {
    const received = await app().driver.executeAsyncScript(
      `const done = arguments[0];
       window.__KESTROW__.event.listen("e2e:ping", (event) => done(JSON.stringify(event.payload)))
         .then(() => window.__KESTROW__.event.emit("e2e:ping", { z: 1, a: [true, "two"] }));`,
    );
    expect(received).toBe('{"z":1,"a":[true,"two"]}');
  });

  it("ends the application, hidden pet window and all, when the main window closes", async () => {
    const pid = app().appProcessId();
    expect(await app().invoke("plugin:window|get_all_windows")).toEqual({ ok: true, value: ["main", "pet"] });
    // The app may end before the page hears the answer.
    await app().invoke("plugin:window|close").catch(() => undefined);
    await app().driver.wait(async () => App.hasEnded(pid), 10000, "the app is still running");
  });

  it("ends within 3 s of its main window closing while a fetch waits on a remote that never answers, leaving no process behind", async () => {
    // A remote that takes the connection and never says a word.
    const connections: Socket[] = [];
    const remote = createTcpServer((socket) => connections.push(socket));
    await new Promise<void>((done) => remote.listen(0, "127.0.0.1", done));
    try {
      const repo = join(app().home, "repo");
      mkdirSync(repo);
      git(repo, "init", "-q", "-b", "main");
      git(repo, "remote", "add", "origin", `git://127.0.0.1:${(remote.address() as AddressInfo).port}/repo`);
      // Not waited for: the fetch would answer only once it ends.
      await app().driver.executeScript(`window.__KESTROW_INTERNALS__.invoke("git_lens_fetch", { rootPath: arguments[0] })`, repo);
      await app().driver.wait(async () => connections.length > 0, 15000, "the fetch did not reach the remote");
      const started = app().descendants();
      expect(started.map((child) => child.name)).toContain("git");

      const pid = app().appProcessId();
      const closed = Date.now();
      await app().invoke("plugin:window|close").catch(() => undefined);
      await app().driver.wait(async () => App.hasEnded(pid), 20000, "the app is still running");
      expect(Date.now() - closed).toBeLessThan(3000);
      // The web view's own processes end as the app's connection to them goes; the fetch ended before it.
      await app().driver.wait(async () => started.every((child) => App.hasEnded(child.pid)), 10000, "processes the app started outlive it").catch(() => undefined);
      expect(started.filter((child) => !App.hasEnded(child.pid))).toEqual([]);
    } finally {
      for (const connection of connections) connection.destroy();
      remote.close();
    }
  });

  it("lets a library's injected style element and the style attributes of its markup apply under the page's policy", async () => {
    const colours = await app().driver.executeScript(
      `const style = document.createElement("style");
       style.textContent = "body { outline-color: rgb(1, 2, 3) }";
       document.head.appendChild(style);
       const host = document.createElement("div");
       host.innerHTML = '<span style="outline-color: rgb(4, 5, 6)"></span>';
       document.body.appendChild(host);
       return [getComputedStyle(document.body).outlineColor, getComputedStyle(host.firstChild).outlineColor];`,
    );
    expect(colours).toEqual(["rgb(1, 2, 3)", "rgb(4, 5, 6)"]);
  });

  it("gives no bridge to a page of another origin", async () => {
    const { driver } = app();
    let requests = 0;
    const server: Server = createServer((_, response) => {
      requests++;
      response.end("<title>elsewhere</title>");
    });
    await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
    try {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      // The app refuses to navigate away from its origin.
      await driver.executeScript(`location.href = "http://127.0.0.1:${port}/"`);
      await new Promise((done) => setTimeout(done, 1000));
      expect(await driver.getCurrentUrl()).toBe("kestrow://app/index.html");
      expect(requests).toBe(0);

      // A frame inside the page, of its own origin, sees neither the bridge nor the native handler.
      await driver.executeScript(
        `const frame = document.createElement("iframe");
         frame.src = "data:text/html,<p>frame</p>";
         document.body.appendChild(frame);`,
      );
      await driver.switchTo().frame(await app().find("iframe"));
      expect(
        await driver.executeScript("return [typeof window.__KESTROW_INTERNALS__, typeof window.__KESTROW__, typeof window.webkit]"),
      ).toEqual(["undefined", "undefined", "undefined"]);
      await driver.switchTo().defaultContent();

      // An inline script the build did not hash does not run.
      const injected = await driver.executeAsyncScript(
        `const done = arguments[0];
         const script = document.createElement("script");
         script.textContent = "window.__injected = true";
         document.head.appendChild(script);
         setTimeout(() => done(window.__injected === true), 100);`,
      );
      expect(injected).toBe(false);
    } finally {
      server.close();
    }
  });
});
