import { copyFileSync, readFileSync, readlinkSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { By, until, type WebElement } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { App, appExecutable, useApp } from "./harness";
import { ReleaseFeed, SigningKey } from "./release-feed";

const latest = "/repos/kestrow/kestrow/releases/latest";
const manifestAsset = "/repos/kestrow/kestrow/releases/assets/7";
const packageAsset = "/repos/kestrow/kestrow/releases/assets/8";

let feed: ReleaseFeed;
let key: SigningKey;
// The new version: this build's executable with bytes appended, which still runs as it did.
let packageFile: string;

// The routes of a release of `version` whose manifest entry for this platform names the asset "kestrow",
// served from `served`, with the signature of `signed`.
function releaseRoutes(version: string, served: string, signed = served, rate?: number): Record<string, unknown> {
  const manifest = {
    version,
    notes: "Faster terminals.\nFewer bugs.",
    pub_date: "2024-05-01T12:30:00Z",
    platforms: {
      "linux-x86_64": {
        url: "https://github.com/kestrow/kestrow/releases/download/v1.0.2/kestrow",
        signature: key.sign(signed),
      },
    },
  };
  const release = {
    tag_name: `v${version}`,
    assets: [
      { name: "latest.json", id: 7 },
      { name: "kestrow", id: 8 },
    ],
  };
  return {
    [latest]: { body: JSON.stringify(release) },
    [manifestAsset]: { body: JSON.stringify(manifest) },
    [packageAsset]: { body_file: served, ...(rate && { rate }) },
  };
}

function serveRelease(version: string, served: string, signed = served, rate?: number) {
  feed.setRoutes(releaseRoutes(version, served, signed, rate));
}

async function byText(app: App, tag: string, text: string, timeout = 15000): Promise<WebElement> {
  return app.driver.wait(until.elementLocated(By.xpath(`//${tag}[normalize-space()=${JSON.stringify(text)}]`)), timeout, text);
}

async function openUpdatesTab(app: App) {
  await app.find("header", 15000);
  await app.click("button[aria-label=Settings]");
  await (await byText(app, "button", "Updates")).click();
}

// Types the token and waits until the stored settings carry it.
async function typeToken(app: App, token: string) {
  await app.type("input[type=password]", token);
  await app.driver.wait(async () => {
    const stored = await app.invoke("load_settings");
    return stored.ok && String(stored.value).includes(token);
  }, 10000);
}

async function waitFor(condition: () => boolean, timeout: number, what: string) {
  for (let waited = 0; !condition(); waited += 100) {
    if (waited > timeout) throw new Error(`waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

describe("the self-update", () => {
  beforeAll(async () => {
    feed = await ReleaseFeed.start();
    key = new SigningKey(feed.folder);
    packageFile = join(feed.folder, "kestrow-1.0.2");
    writeFileSync(packageFile, Buffer.concat([readFileSync(appExecutable()), Buffer.from("kestrow 1.0.2\n")]));
  });
  afterAll(() => feed?.stop());

  const app = useApp({
    copyExecutable: true,
    env: () => ({
      KESTROW_UPDATE_API_ORIGIN: feed.origin,
      KESTROW_UPDATE_CA_FILE: feed.caFile,
      KESTROW_UPDATE_PUBKEY: key.publicKey,
    }),
  });

  it("offers the update at start-up once the token is set, installs it with progress and comes back as the new file", async () => {
    const size = statSync(packageFile).size;
    // About ten seconds of download, so the progress can be seen before the app restarts.
    serveRelease("1.0.2", packageFile, packageFile, Math.ceil(size / 10));
    await openUpdatesTab(app());
    await typeToken(app(), "e2e-token");
    await app().restart();

    await byText(app(), "h2", "Update available", 20000);
    await byText(app(), "p", "1.0.1 -> 1.0.2");
    await byText(app(), "h3", "Changelog");
    // Read once the panel has faded in: an element still transparent has no visible text.
    const changelog = "Faster terminals.\nFewer bugs.";
    await app().driver.wait(async () => (await app().text("[role=dialog] section p")) === changelog, 5000, changelog);
    await app().screenshot("update-offered.png");

    const pid = app().appProcessId();
    await (await byText(app(), "button", "Update and relaunch")).click();
    await byText(app(), "span", "Downloading update...");
    const figures = await app().driver.wait(until.elementLocated(By.xpath("//span[contains(., '% (')]")), 10000);
    // The first figures can come before a whole megabyte has arrived.
    expect(await figures.getText()).toMatch(/^\d+% \(\d+(\.\d)? [KM]?B \/ \d+\.\d MB\)$/);
    await app().screenshot("update-downloading.png");

    // The file becomes the package with its mode, and the same process now runs it (not the deleted file).
    await waitFor(() => readFileSync(app().executable).equals(readFileSync(packageFile)), 60000, "the new file");
    expect(statSync(app().executable).mode & 0o7777).toBe(0o755);
    await waitFor(() => readlinkSync(`/proc/${pid}/exe`) === app().executable, 30000, "the restart");
    const download = feed.requests().find((request) => request.path === packageAsset);
    expect(download?.headers.Authorization).toBe("Bearer e2e-token");
  });

  it("without a token shows nothing at start-up and the check's refusal on request", async () => {
    serveRelease("1.0.2", packageFile);
    await openUpdatesTab(app());
    expect(await app().driver.findElements(By.xpath("//h2[normalize-space()='Update available']"))).toHaveLength(0);
    await (await byText(app(), "button", "Check for updates")).click();
    await byText(app(), "h2", "Update failed");
    await byText(
      app(),
      "p",
      "Could not check for updates. GitHub Personal Access Token is required for checking updates in a private repository.",
    );
  });

  it("says the running version is up to date in the Updates tab", async () => {
    serveRelease("1.0.1", packageFile);
    await openUpdatesTab(app());
    await typeToken(app(), "e2e-token");
    await (await byText(app(), "button", "Check for updates")).click();
    await byText(app(), "p", "Kestrow 1.0.1 is up to date.");
    expect(await app().driver.findElements(By.css("[role=dialog] [aria-label='Close update dialog']"))).toHaveLength(0);
  });

  it("after a failed download offers a new check instead of the update, with the error inside its box", async () => {
    const unreachable = `http://127.0.0.1:9/releases/download/v1.0.2/${"kestrow-linux-x86_64-".repeat(6)}package`;
    feed.setRoutes({ ...releaseRoutes("1.0.2", packageFile), [packageAsset]: { redirect: unreachable } });
    await openUpdatesTab(app());
    await typeToken(app(), "e2e-token");
    await (await byText(app(), "button", "Check for updates")).click();
    await (await byText(app(), "button", "Update and relaunch")).click();
    const error = await byText(
      app(),
      "p",
      `Could not install the update. Failed to download and install update: error following redirect for url (${unreachable})`,
      60000,
    );
    await byText(app(), "h2", "Update failed");
    const footer = await app().driver.findElements(By.css("[role=dialog] button"));
    const labels = await Promise.all(footer.map(async (button) => (await button.getText()) || (await button.getAttribute("aria-label"))));
    expect(labels.slice(-2)).toEqual(["Close", "Check again"]);
    expect(labels).not.toContain("Update and relaunch");
    expect(await app().driver.findElements(By.xpath("//p[normalize-space()='1.0.1 -> 1.0.2']"))).toHaveLength(0);
    const { scrollWidth, clientWidth } = await app().driver.executeScript<{ scrollWidth: number; clientWidth: number }>(
      "return { scrollWidth: arguments[0].scrollWidth, clientWidth: arguments[0].clientWidth };",
      error,
    );
    expect(scrollWidth).toBeLessThanOrEqual(clientWidth);
    expect(await app().text("[role=dialog]")).not.toContain("e2e-token");
    await app().screenshot("update-failed.png");

    // The update is found again by the new check, and offered again.
    serveRelease("1.0.2", packageFile);
    await (await byText(app(), "button", "Check again")).click();
    await byText(app(), "button", "Update and relaunch");
    await byText(app(), "p", "1.0.1 -> 1.0.2");
  });

  it("refuses a tampered package and keeps running the old file", async () => {
    const tampered = join(feed.folder, "tampered");
    copyFileSync(packageFile, tampered);
    const bytes = readFileSync(tampered);
    bytes[bytes.length - 2] ^= 1;
    writeFileSync(tampered, bytes);
    serveRelease("1.0.2", tampered, packageFile);
    const before = readFileSync(app().executable);

    await openUpdatesTab(app());
    await typeToken(app(), "e2e-token");
    await (await byText(app(), "button", "Check for updates")).click();
    await (await byText(app(), "button", "Update and relaunch")).click();
    await byText(
      app(),
      "p",
      "Could not install the update. Failed to download and install update: the signature does not match the file",
      60000,
    );
    await byText(app(), "h2", "Update failed");
    expect(readFileSync(app().executable).equals(before)).toBe(true);
    expect(App.hasEnded(app().appProcessId())).toBe(false);
  });
});
