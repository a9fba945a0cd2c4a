// The page shows the same pictures as the desktop: a screenshot of the main menu, of level 1 and
// of a tile a finger holds half-way against the desktop renderer's --screenshot of the same
// scene, drawn at the canvas's own size (the page's pixel budget) and scaled to the screen's as
// the browser scales the canvas. Text is
// rasterised by another engine (the browser's against cairo's), edges are antialiased
// differently, and the main menu's toothed rings turn with time (the page's picture is taken
// at another moment than the desktop's), so pixels may differ a little; the scene may not.
//   mean difference      at most 6 levels of 255 per channel
//   pixels off by > 40   at most 6% of them
// Two different scenes (the main menu against level 1) differ far beyond both, which the test
// checks too, so the comparison can tell one picture from another.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { start, openGame, phone, probe, root, state, tap, toLevelOne, waitForClip, waitUntil } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

// The page's canvas: two device pixels to the CSS pixel at most, on a phone of three.
const width = 390 * 2, height = 844 * 2;

function desktopShot(scene) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "geartrain-shot-")), "desktop.png");
  execFileSync(path.join(root, "build/release/bin/geartrain"),
               ["--screenshot", out, "--scene", scene, "--size", width + "x" + height]);
  return fs.readFileSync(out);
}

// Decoded and compared in the browser itself, which reads PNGs without help.
async function compare(page, a, b) {
  return page.evaluate(async ([pa, pb]) => {
    // The second picture scaled, smoothly, to the size of the first.
    const load = async (b64, size) => {
      const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const [w, h] = size || [bitmap.width, bitmap.height];
      const c = new OffscreenCanvas(w, h);
      const g = c.getContext("2d");
      g.imageSmoothingQuality = "high";
      g.drawImage(bitmap, 0, 0, w, h);
      return g.getImageData(0, 0, w, h);
    };
    const x = await load(pa);
    const y = await load(pb, [x.width, x.height]);
    if (x.width !== y.width || x.height !== y.height) return { size: [x.width, x.height, y.width, y.height] };
    let sum = 0, off = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(x.data[i + c] - y.data[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 40) ++off;
    }
    const pixels = x.data.length / 4;
    return { mean: sum / (pixels * 3), off: off / pixels };
  }, [a.toString("base64"), b.toString("base64")]);
}

async function check(game, scene, name) {
  const canvas = await game.page.evaluate(() => [GT.canvases[0].canvas.width, GT.canvases[0].canvas.height]);
  assert.deepEqual(canvas, [width, height], "the canvas's pixels");
  const web = await game.page.screenshot();
  const d = await compare(game.page, web, desktopShot(scene));
  if (process.env.GEARTRAIN_SHOTS) {
    fs.writeFileSync(path.join(process.env.GEARTRAIN_SHOTS, name + "-web.png"), web);
  }
  console.log(name, JSON.stringify(d));
  assert.equal(d.size, undefined, "sizes " + JSON.stringify(d.size));
  assert.ok(d.mean <= 6, name + ": mean difference " + d.mean);
  assert.ok(d.off <= 0.06, name + ": pixels off " + d.off);
  return web;
}

test("the main menu and level 1 look as on the desktop", async () => {
  const game = await openGame(env);
  await game.page.waitForTimeout(1500);
  const menu = await check(game, "main", "main");
  await toLevelOne(game);
  await game.page.waitForTimeout(1000);
  await check(game, "level:1", "level1");
  const other = await compare(game.page, menu, desktopShot("level:1"));
  assert.ok(other.mean > 12 && other.off > 0.2, "another scene: " + JSON.stringify(other));
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

// The desktop's "lifted" scene, played by touch: level 5, and its first winning drop (DR01 from
// cell 2 to cell 1, as `levelcheck solve 5` has it) carried half-way and held there. The tile
// and what it passed over are drawn on the page's two canvases; the picture must not show it.
test("a tile a finger holds half-way looks as on the desktop", async () => {
  const stats = Array.from({ length: 55 }, (_, k) => (k === 0 ? 2 : k < 5 ? 5 : k === 5 ? 2 : 1));
  const context = await env.browser.newContext(phone);
  await context.addInitScript((record) => localStorage.setItem("zynhutei88", record), JSON.stringify({ stats, hints: 3 }));
  const game = await openGame(env, { context });
  await tap(game, "mainMenu_mc/play_btn");
  await tap(game, "go_mc/levels_mc/level5_mc");
  await waitUntil(game.page, "level 5", async () => (await state(game.page)).level === 5);
  const piece = await waitForClip(game.page, "DR01_mc");
  const cell = await probe(game.page, "cell1");
  const from = { x: piece.x + piece.width / 2, y: piece.y + piece.height / 2 };
  // A finger aims a tile's lift (130 of a cell's 180 units) below the cell it means.
  const to = { x: cell.x + cell.width / 2, y: cell.y + cell.height / 2 + (130 * cell.height) / 180 };
  const t = game.touch;
  await t.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
  // A hair short of half-way: exactly there, which cell lights up under the tile is a tie that
  // the touch's rounding to CSS pixels decides.
  for (let k = 1; k <= 8; ++k) {
    const part = (0.49 * k) / 8;
    const at = { x: from.x + (to.x - from.x) * part, y: from.y + (to.y - from.y) * part, id: 1 };
    await t.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [at] });
    await game.page.waitForTimeout(16);
  }
  await game.page.waitForTimeout(600);
  await check(game, "lifted", "lifted");
  await t.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  assert.deepEqual(game.errors, []);
  await context.close();
});
