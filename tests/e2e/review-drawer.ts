// What the review drawer's tests and benchmark do in the real window: open the drawer and find its buttons.
import { By } from "selenium-webdriver";
import type { App } from "./harness";

export const DRAWER = "aside[aria-label='Review panel']";

/** Opens the drawer with the header button and waits until it has slid in all the way. */
export async function openDrawer(app: App) {
  await app.click("button[aria-label='Show review panel']");
  await app.driver.wait(
    () =>
      app.driver.executeScript<boolean>(
        `const drawer = document.querySelector("${DRAWER}");
         return !drawer.hasAttribute("inert") && Math.abs(drawer.getBoundingClientRect().right - innerWidth) < 1;`,
      ),
    15000,
    "the drawer did not open",
  );
}

// A button of the drawer by its own text or the text of one of its parts (a list row shows a name and more).
export const drawerButton = (text: string) =>
  By.xpath(`//aside[@aria-label='Review panel']//button[normalize-space()='${text}' or .//*[text()='${text}']]`);
