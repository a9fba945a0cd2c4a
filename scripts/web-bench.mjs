// The browser bundle's figures, measured in Debian's chromium on this machine as a 390 x 844
// phone at 3x with touch, its processor slowed through the dev-tools protocol
// (Emulation.setCPUThrottlingRate) and its network shaped as a slow 4G (400 ms, 400 kbit/s,
// Network.emulateNetworkConditions). Each figure is printed beside the same figure of another
// bundle measured in the same run, or of the last run:
//   node scripts/web-bench.mjs [--against DIR] [--rates 1,4,6] [--out FILE]
// DIR is another build/web (say main's, before a change). A bundle without compressed copies
// is served as the project's server served such bundles: whole and untagged (web-serve.js
// --plain). Without --against the column beside is the last run's, kept in
// build/web-bench/last.json; --out keeps this run's figures in FILE as well.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { start, phone, openGame, openSeeded, probe, tap, toLevelOne, winLevelOne, waitForClip, waitForFrame, waitUntil } from "../tests/web/support.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const k = args.indexOf(name);
  return k >= 0 ? args[k + 1] : fallback;
};
const bundle = path.join(root, "build/web");
const against = option("--against", null);
const rates = option("--rates", "1,4,6").split(",").map(Number);
const lastFile = path.join(root, "build/web-bench/last.json");

const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] : NaN);
const pct = (xs, p) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))] : NaN);
const slowLink = { offline: false, latency: 400, downloadThroughput: 400000 / 8, uploadThroughput: 400000 / 8 };

// What a bundle's first frame needs and the whole of it, compressed as the server sends them
// (its .br copy where there is one, else gzip -9 as any server would).
function sizes(dir) {
  const files = fs.readdirSync(dir).filter((f) => !/\.(br|gz)$/.test(f));
  const sent = (f) =>
    fs.existsSync(path.join(dir, f + ".br"))
      ? fs.statSync(path.join(dir, f + ".br")).size
      : zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
  const first = files.filter((f) => /^(index\.html|boot\.js|geartrain\.js|geartrain\.wasm|Comfortaa-.*)$/.test(f));
  const sum = (fs_) => fs_.reduce((a, f) => a + sent(f), 0) / 1024;
  return { firstFrameKB: sum(first), bundleKB: sum(files) };
}

// Every drag's finger move to the end of the frame that drew it: the move's time stamp to the
// first task after the animation frame that followed it, which runs once that frame is painted.
function dragClock() {
  const pending = [];
  globalThis.GT_bench = { drag: [] };
  addEventListener("touchmove", (e) => pending.push(e.timeStamp), { capture: true, passive: true });
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) =>
    raf((t) => {
      cb(t);
      if (!pending.length) return;
      const moves = pending.splice(0);
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const end = performance.now();
        for (const m of moves) GT_bench.drag.push(end - m);
      };
      channel.port2.postMessage(0);
    });
}

async function throttle(cdp, rate) {
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
}

// The page's main thread, busy milliseconds per second over `ms`.
async function busy(page, cdp, ms = 3000) {
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const t0 = await task();
  await page.waitForTimeout(ms);
  return ((await task()) - t0) * 1000 / (ms / 1000);
}

// Every canvas's pixels, the page's own and the offscreen ones the game draws into, in MB.
function canvasMB(page) {
  return page.evaluate(() => {
    const all = new Set(document.querySelectorAll("canvas"));
    for (const e of GT.canvases || []) if (e && e.canvas) all.add(e.canvas);
    let bytes = 0;
    for (const c of all) bytes += c.width * c.height * 4;
    return bytes / (1024 * 1024);
  });
}

// The first visit over the slow link, then the second from the service worker's cache at each
// processor speed.
async function firstVisit(env, out) {
  const context = await env.browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", slowLink);
  env.requests.length = 0;
  await page.goto(env.url, { waitUntil: "commit", timeout: 120000 });
  await page.waitForFunction(() => globalThis.GT && GT.firstFrameMs > 0, null, { timeout: 120000, polling: 50 });
  out.coldSlowMs = await page.evaluate(() => GT.firstFrameMs);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitUntil(page, "the service worker in charge", () => page.evaluate(() => !!navigator.serviceWorker.controller), 120000);
  await page.waitForTimeout(1000);
  const gets = env.requests.filter((r) => r.method === "GET");
  const count = {};
  for (const r of gets) count[r.path] = (count[r.path] || 0) + 1;
  out.firstVisitKB = gets.reduce((a, r) => a + r.bytes, 0) / 1024;
  out.requests = gets.length;
  out.twiceNames = Object.keys(count).filter((p) => count[p] > 1);
  out.twice = out.twiceNames.length;
  for (const rate of rates) {
    await throttle(cdp, rate);
    await page.reload({ waitUntil: "commit" });
    await page.waitForFunction(() => globalThis.GT && GT.firstFrameMs > 0, null, { timeout: 60000, polling: 50 });
    out["cachedMs@" + rate] = await page.evaluate(() => GT.firstFrameMs);
    await throttle(cdp, 1);
  }
  await context.close();
}

// Level 1 with its gears turning, then a finger moving a tile about, at each speed: each speed
// on a level 1 of its own, driven there at full speed and slowed only for the measure, so
// that no speed measures what the one before left behind.
async function levelOne(env, out) {
  for (const rate of rates) {
    const context = await env.browser.newContext(phone);
    await context.addInitScript(dragClock);
    const game = await openGame(env, { context });
    const cdp = game.touch;
    await toLevelOne(game);
    const piece = await waitForClip(game.page, "YL01_mc", { settleMs: 1000 });
    const x = piece.x + piece.width / 2, y = piece.y + piece.height / 2;
    await throttle(cdp, rate);
    await game.page.waitForTimeout(500);
    await game.page.evaluate(() => (GT.frameTimes.length = 0));
    await game.page.waitForTimeout(3000);
    const times = await game.page.evaluate(() => GT.frameTimes.slice());
    out["fps@" + rate] = times.length / 3;
    out["gameFrameMs@" + rate] = median(times);
    await game.page.evaluate(() => (GT_bench.drag.length = 0));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    for (let k = 1; k <= 40; ++k) {
      const dx = 40 * Math.sin(k / 4);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: x + dx, y: y - 20 - k, id: 1 }] });
      await game.page.waitForTimeout(50);
    }
    await game.page.waitForTimeout(300);
    const drag = await game.page.evaluate(() => GT_bench.drag.slice());
    out["dragMedianMs@" + rate] = median(drag);
    out["dragP95Ms@" + rate] = pct(drag, 0.95);
    await game.context.close();
  }
}

// The main thread on screens that do not change, at each speed but the slowest.
async function stillScreens(env, out) {
  const game = await openGame(env);
  const cdp = game.touch;
  await cdp.send("Performance.enable");
  const measure = async (what) => {
    await game.page.waitForTimeout(1500);
    for (const rate of rates.filter((r) => r <= 4)) {
      await throttle(cdp, rate);
      await game.page.waitForTimeout(500);
      out[what + "MsPerS@" + rate] = await busy(game.page, cdp);
      await throttle(cdp, 1);
    }
  };
  await waitForClip(game.page, "mainMenu_mc/play_btn");
  await measure("menu");
  await tap(game, "mainMenu_mc/options_btn");
  await waitForClip(game.page, "options_mc/music_mc");
  await measure("options");
  await game.page.reload();
  await waitForFrame(game.page);
  await tap(game, "mainMenu_mc/play_btn");
  await waitForClip(game.page, "go_mc/levels_mc/level1_mc");
  await measure("levels");
  await game.page.reload();
  await waitForFrame(game.page);
  await toLevelOne(game);
  await winLevelOne(game);
  await measure("score");
  await game.context.close();
}

// The canvases' memory in a level and after twenty more: a player who has won the first 21
// starts levels 2 to 21 in turn from the level select, leaving each by its menu.
async function canvasMemory(env, out) {
  const stats = Array.from({ length: 55 }, (_, k) => (k === 0 ? 2 : k <= 21 ? 5 : k === 22 ? 2 : 1));
  const game = await openSeeded(env, { stats, hints: 3 });
  out.canvasStartMB = await canvasMB(game.page);
  await tap(game, "mainMenu_mc/play_btn");
  const width = game.page.viewportSize().width;
  for (let level = 2; level <= 21; ++level) {
    const clip = "go_mc/levels_mc/level" + level + "_mc";
    // The level select opens at a page of its own choosing: turn to the level's.
    for (let k = 0; k < 8; ++k) {
      await game.page.waitForTimeout(400);
      const b = await probe(game.page, clip);
      if (b.x >= 0 && b.x + b.width <= width) break;
      await tap(game, b.x < 0 ? "go_mc/back_btn" : "go_mc/next_btn");
    }
    await tap(game, clip);
    await waitUntil(game.page, "level " + level, async () => (await probe(game.page, "go_mc")).stageX !== 0);
    await game.page.waitForTimeout(1500);
    if (level === 2) out.canvasLevelMB = await canvasMB(game.page);
    await game.page.keyboard.press("Escape");
    await tap(game, "subMenu_mc/levelSelect_btn");
    await waitForClip(game.page, "go_mc/mainMenu_btn");
  }
  out.canvasAfter20MB = await canvasMB(game.page);
  await game.context.close();
}

async function measure(dir) {
  const plain = !fs.readdirSync(dir).some((f) => f.endsWith(".br"));
  const out = { dir, plain, ...sizes(dir) };
  const env = await start({ dir, plain });
  try {
    for (const part of [firstVisit, levelOne, stillScreens, canvasMemory]) {
      try {
        console.error("web-bench: " + part.name + " of " + dir);
        await part(env, out);
      } catch (e) {
        console.error("web-bench: " + part.name + " of " + dir + ": " + e.message.split("\n")[0]);
      }
    }
  } finally {
    await env.stop();
  }
  return out;
}

// The rows: each figure, how it prints, and its goal where it has one.
const rows = [
  ["firstFrameKB", "first frame needs, compressed (KB)", 0, "<= 1024"],
  ["bundleKB", "whole bundle, compressed (KB)", 0],
  ["coldSlowMs", "first frame, first visit, slow link (ms)", 0, "<= 4000"],
  ["firstVisitKB", "sent on the first visit (KB)", 0],
  ["requests", "files fetched on the first visit", 0],
  ["twice", "files fetched more than once", 0, "0"],
  ...rates.map((r) => ["cachedMs@" + r, "first frame from the cache, x" + r + " (ms)", 0, r === 1 ? "<= 500" : r === 4 ? "<= 1000" : ""]),
  ...rates.map((r) => ["fps@" + r, "level 1 turning, x" + r + " (frames/s)", 1, r === 4 ? ">= 45" : r === 6 ? ">= 30" : ""]),
  ...rates.map((r) => ["gameFrameMs@" + r, "the game's own frame, median, x" + r + " (ms)", 2]),
  ...rates.map((r) => ["dragMedianMs@" + r, "drag: move to end of frame, median, x" + r + " (ms)", 0]),
  ...rates.map((r) => ["dragP95Ms@" + r, "drag: move to end of frame, p95, x" + r + " (ms)", 0, r === 4 ? "<= 100" : ""]),
  ...["options", "levels", "score", "menu"].flatMap((s) =>
    rates.filter((r) => r <= 4).map((r) => [s + "MsPerS@" + r, (s === "menu" ? "main menu" : s + " screen") + ", main thread, x" + r + " (ms/s)", 0,
      r === 1 ? (s === "menu" ? "<= 150" : "<= 5") : ""])
  ),
  ["canvasStartMB", "canvas memory at the main menu (MB)", 1],
  ["canvasLevelMB", "canvas memory in a level (MB)", 1, "<= 40"],
  ["canvasAfter20MB", "canvas memory after 20 levels (MB)", 1, "level's +- 5"],
];

function print(old, now) {
  const cell = (v, d) => (typeof v === "number" && Number.isFinite(v) ? v.toFixed(d) : "-");
  const name = (r) => (r ? (r.label || r.dir) : "-");
  console.log("");
  console.log("figure".padEnd(54) + name(old).slice(-16).padStart(16) + name(now).slice(-16).padStart(16) + "   goal");
  for (const [key, label, digits, goal] of rows) {
    console.log(label.padEnd(54) + cell(old && old[key], digits).padStart(16) + cell(now[key], digits).padStart(16) + "   " + (goal || ""));
  }
  for (const r of [old, now]) {
    if (r && r.twiceNames && r.twiceNames.length) console.log("fetched more than once, " + name(r) + ": " + r.twiceNames.join(" "));
  }
}

let old = null;
if (against) {
  old = await measure(path.resolve(against));
  old.label = "against";
} else if (fs.existsSync(lastFile)) {
  old = JSON.parse(fs.readFileSync(lastFile, "utf8"));
  old.label = "last run";
}
const now = await measure(bundle);
now.label = "this build";
now.when = new Date().toISOString();
print(old, now);
fs.mkdirSync(path.dirname(lastFile), { recursive: true });
fs.writeFileSync(lastFile, JSON.stringify(now, null, 1) + "\n");
const out = option("--out", null);
if (out) fs.writeFileSync(out, JSON.stringify({ against: old, now }, null, 1) + "\n");
