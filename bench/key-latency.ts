// How long a typed key takes to come back on screen in the real window, and the percentiles of such samples.
import { Key } from "selenium-webdriver";
import type { App } from "../tests/e2e/harness";

export const KEYS = 300;
export const LINE_KEYS = 40;

export function percentile(samples: number[], fraction: number): number {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

// In the page: every key's time from its keydown to the moment the widget has parsed its echo. The shell's
// prompt is "$ " and each line a comment, so nothing else on the line can match and Enter runs nothing.
export async function keyLatencies(app: App, sessionId: string, keys = KEYS): Promise<number[]> {
  await app.driver.executeScript(
    `const term = window.__KESTROW_AUTOMATION__.terminal(arguments[0]).term;
     const probe = (window.__keyProbe = { expect: null, keyAt: null, samples: [] });
     probe.cursorLine = () => {
       const buffer = term.buffer.active;
       return buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trimEnd();
     };
     window.addEventListener("keydown", (event) => { if (event.key.length === 1) probe.keyAt = performance.now(); }, true);
     term.onWriteParsed(() => {
       if (probe.expect === null || probe.keyAt === null || !probe.cursorLine().endsWith(probe.expect)) return;
       probe.samples.push(performance.now() - probe.keyAt);
       probe.expect = null;
     });`,
    sessionId,
  );
  const input = await app.find(`#terminal-${sessionId} textarea`);
  const atPrompt = () => app.driver.executeScript("return window.__keyProbe.cursorLine() === '$'");
  for (let sent = 0; sent < keys; ) {
    await app.driver.wait(atPrompt, 5000, "no prompt");
    let line = "";
    for (let index = 0; index < LINE_KEYS && sent < keys; index++, sent++) {
      const key = index === 0 ? "#" : String.fromCharCode(97 + (sent % 26));
      line += key;
      await app.driver.executeScript("window.__keyProbe.expect = arguments[0]", line);
      await input.sendKeys(key);
      await app.driver.wait(() => app.driver.executeScript("return window.__keyProbe.expect === null"), 5000);
    }
    await input.sendKeys(Key.ENTER);
  }
  return app.driver.executeScript<number[]>("return window.__keyProbe.samples");
}

