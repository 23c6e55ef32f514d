// The floor of the terminal memory benches: bare terminal widgets in the page of a fresh app of the same build,
// which shows nothing but its first-run window. Each is the widget the app makes, with the same add-ons and
// options (from the page's automation probe), at the place of the app's terminal grid, fed text as one write;
// nothing of the app's own terminal code runs.
import { App } from "../tests/e2e/harness";

/** A fresh app whose page has loaded its terminal grid, to make bare widgets in. */
export async function startBarePage(): Promise<App> {
  const app = await App.start();
  await app.find("#terminal-pane-grid", 15000);
  await app.driver.wait(
    () => app.driver.executeScript<boolean>("return window.__KESTROW_AUTOMATION__ !== undefined"),
    15000,
    "the page exposes no automation probe",
  );
  return app;
}

// In the page: `count` widgets in a grid of the terminal grid's place (one fills it, four take a quarter each),
// each written `lines` lines of `line` (its %g the line's number) and drawn; they are kept in window.__bareWidgets.
const OPEN_WIDGETS = `
  const [count, lines, line, done] = arguments;
  (async () => {
    const { Terminal, FitAddon, Unicode11Addon, WebglAddon, options } =
      await window.__KESTROW_AUTOMATION__.bareWidgetParts();
    const place = document.getElementById("terminal-pane-grid").getBoundingClientRect();
    const columns = count > 1 ? 2 : 1;
    const rows = Math.ceil(count / columns);
    let text = "";
    for (let number = 1; number <= lines; number++) text += line.replace("%g", number) + "\\r\\n";
    window.__bareWidgets = [];
    for (let index = 0; index < count; index++) {
      const host = document.createElement("div");
      const width = place.width / columns;
      const height = place.height / rows;
      host.style.cssText = "position:fixed;z-index:9999;left:" + (place.left + (index % columns) * width) + "px;top:" +
        (place.top + Math.floor(index / columns) * height) + "px;width:" + width + "px;height:" + height + "px";
      document.body.append(host);
      const term = new Terminal(options);
      const fit = new FitAddon();
      term.loadAddon(fit);
      term.loadAddon(new Unicode11Addon());
      term.unicode.activeVersion = "11";
      term.open(host);
      fit.fit();
      const webgl = new WebglAddon(true);
      term.loadAddon(webgl);
      await new Promise((parsed) => term.write(text, parsed));
      window.__bareWidgets.push({ host, term, webgl });
    }
    await new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn, 0)));
    done(null);
  })().catch((error) => done(String(error)));`;

const CLOSE_WIDGETS = `
  for (const { host, term, webgl } of window.__bareWidgets ?? []) {
    webgl.dispose();
    term.dispose();
    host.remove();
  }
  window.__bareWidgets = [];`;

/** Makes `count` bare widgets holding `lines` lines of `line` each (its %g the line's number) and keeps them. */
export async function openBareWidgets(app: App, count: number, lines: number, line: string): Promise<void> {
  const failure = await app.driver.executeAsyncScript<string | null>(OPEN_WIDGETS, count, lines, line);
  if (failure) throw new Error(`the bare widgets were not made: ${failure}`);
}

/** Disposes the bare widgets that are kept, the renderer first, as the app disposes its terminals. */
export async function closeBareWidgets(app: App): Promise<void> {
  await app.driver.executeScript(CLOSE_WIDGETS);
}
