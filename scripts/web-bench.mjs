// The browser bundle's figures, measured in headless chromium on this machine (scripts/web-bench):
//   the bundle gzip-compressed, what the first frame needs and all of it (goal: 1 MB at most)
//   navigation to the first drawn frame, cold and from the service worker's cache (goal: 500 ms)
//   one frame of level 1, its gears turning, on a 1080 x 1920 canvas: median and 95th
//   percentile of the time spent in the frame (goal: a median of 4 ms at most)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { start, openGame, toLevelOne, waitForFrame } from "../tests/web/support.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const dir = path.join(root, "build/web");
const firstFrame = ["index.html", "boot.js", "geartrain.js", "geartrain.wasm", "Comfortaa-Regular.woff2", "Comfortaa-Bold.woff2"];
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
const kb = (n) => (n / 1024).toFixed(1) + " KB";
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

console.log("bundle (gzip -9):");
let needed = 0, all = 0;
for (const f of fs.readdirSync(dir).sort().filter((f) => !/\.(br|gz)$/.test(f))) {
  const n = gz(f);
  all += n;
  if (firstFrame.includes(f)) needed += n;
  console.log("  " + f.padEnd(26) + kb(n).padStart(10) + (firstFrame.includes(f) ? "  first frame" : ""));
}
console.log("  first frame needs".padEnd(28) + kb(needed).padStart(10) + "   (goal <= 1024 KB)");
console.log("  the whole bundle".padEnd(28) + kb(all).padStart(10));

const env = await start();
try {
  const cold = [], warm = [];
  for (let k = 0; k < 5; ++k) {
    const context = await env.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 });
    const page = await context.newPage();
    await page.goto(env.url);
    await waitForFrame(page);
    cold.push(await page.evaluate(() => GT.firstFrameMs));
    // The second visit: the service worker holds the bundle by now.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await waitForFrame(page);
    warm.push(await page.evaluate(() => GT.firstFrameMs));
    await context.close();
  }
  console.log("navigation to the first frame (5 runs): cold median " + median(cold).toFixed(0) + " ms (" +
              cold.map((v) => v.toFixed(0)).join(" ") + "), cached median " + median(warm).toFixed(0) +
              " ms (" + warm.map((v) => v.toFixed(0)).join(" ") + ")   (goal <= 500 ms)");

  const context = await env.browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const game = await openGame(env, { context });
  await toLevelOne(game);
  const size = await game.page.evaluate(() => [GT.canvases[0].canvas.width, GT.canvases[0].canvas.height]);
  await game.page.evaluate(() => (GT.frameTimes.length = 0));
  await game.page.waitForTimeout(5000);
  const times = await game.page.evaluate(() => GT.frameTimes.slice());
  console.log("frame of level 1, gears turning, canvas " + size.join("x") + ", " + times.length + " frames: median " +
              median(times).toFixed(2) + " ms, p95 " + pct(times, 0.95).toFixed(2) + " ms, max " +
              Math.max(...times).toFixed(2) + " ms   (goal: median <= 4 ms)");
  await context.close();
} finally {
  await env.stop();
}
