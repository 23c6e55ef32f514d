// What the page leaves behind in the web process's native memory. Every terminal widget and code editor removes
// its style elements when it goes, and each removal rebuilds the page's style sheets: the web view must not keep
// anything of a rebuild, as it did for each @font-face rule of a sheet (about 1.7 MB each time).
import { readdirSync, readFileSync } from "node:fs";
import { expect, it } from "vitest";
import { useApp } from "./harness";

const REBUILDS = 40;

// The web process below `root` that holds the most memory: the main page's.
function webProcess(root: number): number {
  const children = (pid: number): number[] =>
    readdirSync(`/proc/${pid}/task`).flatMap((task) =>
      readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").trim().split(" ").filter(Boolean).map(Number),
    );
  const tree = [root];
  for (let index = 0; index < tree.length; index++) tree.push(...children(tree[index]));
  const resident = (pid: number) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1]);
  const web = tree.filter((pid) => readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces"));
  return web.sort((a, b) => resident(b) - resident(a))[0];
}

// The proportional size of the process's C allocator heap, in MB: where text shaping keeps its data.
function nativeHeapMb(pid: number): number {
  const smaps = readFileSync(`/proc/${pid}/smaps`, "utf8");
  const heap = smaps.slice(smaps.indexOf(" [heap]\n"));
  return Number(/^Pss:\s+(\d+) kB$/m.exec(heap)?.[1] ?? 0) / 1024;
}

const settle = () => new Promise((done) => setTimeout(done, 3000));

const app = useApp();

it(`keeps nothing of ${REBUILDS} rebuilds of the page's style sheets in the web process's native heap`, { timeout: 120_000 }, async () => {
  await settle();
  const web = webProcess(app().appProcessId());
  const before = nativeHeapMb(web);
  const failure = await app().driver.executeAsyncScript<string | null>(
    `const [rebuilds, done] = arguments;
     const frame = () => new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn, 0)));
     (async () => {
       const text = document.createElement("div");
       text.innerHTML = '<span style="font-family: \\'MesloLGS NF\\'">terminal text</span> <span>interface text</span>';
       document.body.append(text);
       for (let rebuild = 0; rebuild < rebuilds; rebuild++) {
         const style = document.createElement("style");
         style.textContent = ".rebuild-" + rebuild + " { color: red; }";
         document.head.append(style);
         text.className = "rebuild-" + rebuild;
         text.getBoundingClientRect();
         await frame();
         style.remove();
         text.getBoundingClientRect();
         await frame();
       }
       text.remove();
       done(null);
     })().catch((error) => done(String(error)));`,
    REBUILDS,
  );
  expect(failure).toBeNull();
  await settle();
  const grown = nativeHeapMb(web) - before;
  expect(grown, `the native heap grew ${grown.toFixed(1)} MB`).toBeLessThan(16);
});
