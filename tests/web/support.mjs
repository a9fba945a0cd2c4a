// What the browser tests share: the bundle served from build/web/, Debian's chromium through
// playwright-core (never a browser of playwright's own), a phone-sized page, and the player's
// touches at the clips' real places on the screen.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

function chromiumPath() {
  if (process.env.GEARTRAIN_CHROMIUM) return process.env.GEARTRAIN_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

// The bundle's server on a free port; stop() ends it. requests holds what the server answered,
// one {method, path, status, encoding, bytes} each (see web-serve.js); `dir` serves another
// bundle than build/web, and `plain` serves it whole and untagged (the bench's older bundles).
export async function serve({ dir = path.join(root, "build/web"), plain = false } = {}) {
  const requests = [];
  const serverArgs = [path.join(root, "scripts/web-serve.js"), dir, "0", "--log", ...(plain ? ["--plain"] : [])];
  const server = spawn(process.execPath, serverArgs, {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const url = await new Promise((resolve, reject) => {
    server.once("error", reject);
    let text = "";
    server.stdout.on("data", (d) => {
      text += String(d);
      let nl;
      while ((nl = text.indexOf("\n")) >= 0) {
        const line = text.slice(0, nl);
        text = text.slice(nl + 1);
        if (line.startsWith("{")) requests.push(JSON.parse(line));
        else if (/http:\S+/.test(line)) resolve(line.match(/http:\S+/)[0]);
      }
    });
  });
  return { url, requests, stop: () => server.kill() };
}

export function launchChromium() {
  // Chromium's sandbox needs a user it can drop to; as root it refuses to start with it.
  const args = process.getuid && process.getuid() === 0 ? ["--no-sandbox"] : [];
  args.push("--autoplay-policy=user-gesture-required");
  return chromium.launch({ executablePath: chromiumPath(), args });
}

// The server on a free port and the browser; stop() ends both. env.requests: see serve().
export async function start(options = {}) {
  const server = await serve(options);
  const browser = await launchChromium();
  return {
    url: server.url,
    browser,
    requests: server.requests,
    async stop() {
      await browser.close();
      server.stop();
    },
  };
}

// A phone-sized page on the game, with every console line and uncaught error kept.
export async function openGame(env, { context, query = "" } = {}) {
  const ctx = context || (await env.browser.newContext(phone));
  const page = await ctx.newPage();
  const game = { page, context: ctx, lines: [], errors: [] };
  page.on("console", (m) => {
    game.lines.push({ type: m.type(), text: m.text() });
    if (m.type() === "error") game.errors.push(m.text());
  });
  page.on("pageerror", (e) => game.errors.push(String(e)));
  await page.goto(env.url + query);
  await waitForFrame(page);
  game.touch = await ctx.newCDPSession(page);
  return game;
}

// A phone-sized page on the game whose storage holds `record` (the progress as the game stores
// it) before the game starts. It is put there once: the game writes its own progress over the
// storage whenever the page is hidden, a reload included.
export async function openSeeded(env, record) {
  const context = await env.browser.newContext(phone);
  await context.addInitScript((text) => {
    if (!sessionStorage.getItem("seeded")) {
      localStorage.setItem("zynhutei88", text);
      sessionStorage.setItem("seeded", "1");
    }
  }, JSON.stringify(record));
  return openGame(env, { context });
}

// What the browser does when the tab goes to the background (hidden) or comes back.
export function setHidden(game, hidden) {
  return game.page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

export async function waitForFrame(page) {
  await page.waitForFunction(() => globalThis.GT && GT.firstFrameMs > 0, null, { timeout: 15000 });
}

export async function probe(page, clip) {
  return JSON.parse(await page.evaluate((c) => Module.ccall("gt_probe", "string", ["string"], [c]), clip));
}

export async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall("gt_state", "string", [], [])));
}

function centre(box) {
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Waits until the clip shows at rest on the screen, as a player waits to see it.
export async function waitForClip(page, clip, { timeout = 15000, settleMs = 700 } = {}) {
  const until = Date.now() + timeout;
  let last = null;
  const view = page.viewportSize();
  for (;;) {
    const box = await probe(page, clip);
    const c = box && centre(box);
    const on = box && box.shown && c.x > 0 && c.y > 0 && c.x < view.width && c.y < view.height;
    if (on && last && Math.abs(last.x - c.x) < 0.5 && Math.abs(last.y - c.y) < 0.5) break;
    last = on ? c : null;
    if (Date.now() > until) throw new Error(clip + " did not come up");
    await page.waitForTimeout(100);
  }
  await page.waitForTimeout(settleMs);
  return probe(page, clip);
}

// A game from engines.mjs brings its engine's own input (tapAt, slide); one from openGame is
// touched through playwright.
export async function tap(game, clip) {
  const box = await waitForClip(game.page, clip);
  const c = centre(box);
  if (game.tapAt) await game.tapAt(c.x, c.y);
  else await game.page.touchscreen.tap(c.x, c.y);
}

// The game carries a touched tile this many stage units above the finger (kFingerLift), and a
// cell is 180 units high.
const fingerLift = 130, cellUnits = 180;

// A finger from the piece to the cell in even steps, through the page's touch events: it ends
// a finger's width below the cell, so that the tile it carries comes over the cell. A mouse
// carries the tile under itself, so it ends on the cell.
export async function drag(game, piece, cell, steps = 8) {
  const from = centre(await waitForClip(game.page, piece, { settleMs: 100 }));
  const box = await probe(game.page, cell);
  const to = centre(box);
  if (game.input !== "mouse") to.y += (fingerLift * box.height) / cellUnits;
  if (game.slide) {
    const points = [];
    for (let k = 0; k <= steps; ++k) points.push({ x: from.x + ((to.x - from.x) * k) / steps, y: from.y + ((to.y - from.y) * k) / steps });
    await game.slide(points);
    await game.page.waitForTimeout(400);
    return;
  }
  const t = game.touch;
  await t.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
  for (let k = 1; k <= steps; ++k) {
    const x = from.x + ((to.x - from.x) * k) / steps;
    const y = from.y + ((to.y - from.y) * k) / steps;
    await t.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x, y, id: 1 }] });
    await game.page.waitForTimeout(16);
  }
  await t.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await game.page.waitForTimeout(400);
}

export async function waitUntil(page, what, fn, timeout = 15000) {
  const until = Date.now() + timeout;
  for (;;) {
    if (await fn()) return;
    if (Date.now() > until) throw new Error(what + " did not happen");
    await page.waitForTimeout(100);
  }
}

// From a cold start: the main menu's play, level 1's button, and its story read through.
export async function toLevelOne(game) {
  await tap(game, "mainMenu_mc/play_btn");
  await tap(game, "go_mc/levels_mc/level1_mc");
  await tap(game, "story_mc/page03_btn");
  await tap(game, "story_mc/page04_btn");
  await waitUntil(game.page, "the end of the story", async () => !(await probe(game.page, "story_mc")).shown);
  await waitForClip(game.page, "YL01_mc");
}

// Level 1 as `levelcheck solve 1` wins it.
export async function winLevelOne(game) {
  await drag(game, "YL01_mc", "cell2");
  await waitUntil(game.page, "the score screen", async () => (await probe(game.page, "score_mc")).stageX === 0, 30000);
}
