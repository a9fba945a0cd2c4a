// What the page's pixels cost on a slow phone, for one bundle or several side by side:
//   node scripts/web-pixels.mjs [DIR ...]        (default build/web)
// Each bundle is served and opened in Debian's chromium as a 390 x 844 phone at 3x with touch;
// level 1 is opened, and it measures the main thread's work a frame while the gears turn, then
// with the processor slowed 1x, 4x and 6x (the dev-tools protocol's
// Emulation.setCPUThrottlingRate) the game's frames a second,
// how long a finger's move takes to reach the end of a frame while a tile is dragged, and the
// canvases' memory (every canvas's pixels, four bytes each, and the bitmap the page shows).
import { spawn } from "node:child_process";
import path from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import { phone, probe, toLevelOne, waitForFrame } from "../tests/web/support.mjs";

const require = createRequire(import.meta.url);
const { chromium } = require("../tests/web/node_modules/playwright-core");
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const dirs = process.argv.length > 2 ? process.argv.slice(2) : [path.join(root, "build/web")];
const rates = [1, 4, 6];

const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

async function serve(dir) {
  const server = spawn(process.execPath, [path.join(root, "scripts/web-serve.js"), dir, "0"], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((resolve) => server.stdout.once("data", (d) => resolve(String(d).match(/http:\S+/)[0])));
  return { url, server };
}

const canvasMB = (page) =>
  page.evaluate(() => {
    let n = GT.shownBytes || 0;
    for (const e of GT.canvases) if (e) n += e.canvas.width * e.canvas.height * 4;
    return n / 1048576;
  });

// Frames the game drew a second: the median of three spells of `ms`, as other work on the
// machine makes one spell alone uneven.
async function fps(page, ms) {
  const spells = [];
  for (let k = 0; k < 3; ++k) {
    await page.evaluate(() => (GT.frameTimes.length = 0));
    await page.waitForTimeout(ms);
    spells.push(((await page.evaluate(() => GT.frameTimes.length)) * 1000) / ms);
  }
  return pct(spells, 0.5);
}

// A tile carried to and fro for `moves` finger moves; for each, the time from just before the
// move is sent to the end of the frame that drew it (a task posted from the frame's last
// animation callback runs once the frame is committed), on the clock the page and this script
// share. A move that waits for a busy page waits in the figure too.
async function dragLatency(page, cdp, moves) {
  await page.evaluate(() => {
    GT.benchEnds = [];
    if (GT.benchListening) return;
    GT.benchListening = true;
    window.addEventListener("touchmove", () => {
      const k = GT.benchEnds.length;
      GT.benchEnds.push(0);
      requestAnimationFrame(() => {
        const ch = new MessageChannel();
        ch.port1.onmessage = () => (GT.benchEnds[k] = Date.now());
        ch.port2.postMessage(0);
      });
    }, { capture: true, passive: true });
  });
  const tile = await probe(page, "YL01_mc");
  const x = tile.x + tile.width / 2, y = tile.y + tile.height / 2;
  const sent = [];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
  for (let k = 1; k <= moves; ++k) {
    const t = (k % 40) / 40;
    const dx = 120 * Math.sin(t * 2 * Math.PI), dy = -200 * t * (1 - t) * 4;
    sent.push(Date.now());
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: x + dx, y: y + dy, id: 1 }] });
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(1000);
  const ends = await page.evaluate(() => GT.benchEnds.slice());
  await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y, id: 1 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await page.waitForTimeout(1500);
  const l = [];
  for (let k = 5; k < Math.min(sent.length, ends.length); ++k) if (ends[k]) l.push(ends[k] - sent[k]);
  return { median: pct(l, 0.5), p95: pct(l, 0.95) };
}

const results = [];
const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
const browser = await chromium.launch({ executablePath: process.env.GEARTRAIN_CHROMIUM || "/usr/bin/chromium", args });
for (const dir of dirs) {
  const { url, server } = await serve(dir);
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url);
  await waitForFrame(page);
  const game = { page, context, touch: await context.newCDPSession(page) };
  await toLevelOne(game);
  const cdp = game.touch;
  const row = { dir, size: await page.evaluate(() => [GT.canvases[0].canvas.width, GT.canvases[0].canvas.height].join("x")) };
  row.mb = await canvasMB(page);
  // The main thread's work a frame, unslowed: steadier than frames a second, which snap to
  // whole shares of the display's 60 Hz.
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  await page.evaluate(() => (GT.frameTimes.length = 0));
  const before = await busy();
  await page.waitForTimeout(3000);
  row.busy = ((await busy()) - before) * 1000 / (await page.evaluate(() => GT.frameTimes.length));
  for (const rate of rates) {
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    await page.waitForTimeout(500);
    row["fps" + rate] = await fps(page, 3000);
  }
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await dragLatency(page, cdp, 20);  // the carried tile's pictures drawn once
  for (const rate of rates) {
    await cdp.send("Emulation.setCPUThrottlingRate", { rate });
    row["drag" + rate] = await dragLatency(page, cdp, 60);
  }
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  row.mbAfter = await canvasMB(page);
  results.push(row);
  await context.close();
  server.kill();
}
await browser.close();

const f = (v) => v.toFixed(1).padStart(8);
console.log("".padEnd(34) + results.map((r) => path.basename(path.dirname(r.dir)) + "/" + path.basename(r.dir)).map((s) => s.slice(-16).padStart(18)).join(""));
const line = (name, fn) => console.log(name.padEnd(34) + results.map((r) => fn(r).padStart(18)).join(""));
line("canvas", (r) => r.size);
line("main thread ms a frame, x1", (r) => f(r.busy));
for (const rate of rates) line("level 1 turning, fps x" + rate, (r) => f(r["fps" + rate]));
for (const rate of rates) line("drag move->frame ms x" + rate + " med/p95", (r) => f(r["drag" + rate].median) + " /" + f(r["drag" + rate].p95));
line("canvas MB in level 1", (r) => f(r.mb));
line("canvas MB after the drags", (r) => f(r.mbAfter));
