// The page's canvases keep to a bound: levels 1 to 50 opened one after another (from the level
// select, as a player who has won them all), and after each the bytes of every canvas the page
// holds (gt_state's canvasBytes: the still canvas, the one over it, the bitmap the page shows and
// every picture). A phone's browser limits the canvases' memory; a page that kept the pictures of
// every level it showed would outgrow it.
//   in any level   at most 40 MB
//   level 1 to 50  flat: each level within 5 MB of level 1
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openSeeded, probe, state, tap, waitUntil } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

const MB = 1 << 20;

// A press as soon as the clip stands still where a finger can reach it.
async function press(game, clip) {
  const view = game.page.viewportSize();
  let last = null;
  await waitUntil(game.page, clip + " to stand still", async () => {
    const b = await probe(game.page, clip);
    const c = b && b.shown && { x: b.x + b.width / 2, y: b.y + b.height / 2 };
    const on = c && c.x > 0 && c.y > 0 && c.x < view.width && c.y < view.height;
    const still = on && last && Math.abs(last.x - c.x) < 0.5 && Math.abs(last.y - c.y) < 0.5;
    last = on ? c : null;
    return still;
  });
  await game.page.touchscreen.tap(last.x, last.y);
}

// From the level select: paged to the level's button, and the level opened.
async function openLevel(game, level) {
  const view = game.page.viewportSize();
  const button = "go_mc/levels_mc/level" + level + "_mc";
  await waitUntil(game.page, "the level select", async () => (await probe(game.page, button)).shown);
  for (;;) {
    await game.page.waitForTimeout(600);  // the page slides
    const b = await probe(game.page, button);
    if (b.x + b.width / 2 > view.width) await press(game, "go_mc/next_btn");
    else if (b.x + b.width / 2 < 0) await press(game, "go_mc/back_btn");
    else break;
  }
  await press(game, button);
  if (level === 1) {
    await tap(game, "story_mc/page03_btn");
    await tap(game, "story_mc/page04_btn");
  }
  await waitUntil(game.page, "level " + level, async () => (await state(game.page)).level === level);
  await game.page.waitForTimeout(1200);
}

test("the canvases' memory stays under 40 MB and flat from level 1 to level 50", async () => {
  const stats = Array.from({ length: 55 }, (_, k) => (k === 0 ? 2 : 5));
  const game = await openSeeded(env, { stats, hints: 3 });
  const bytes = [];
  await press(game, "mainMenu_mc/play_btn");
  for (let level = 1; level <= 50; ++level) {
    await openLevel(game, level);
    bytes[level] = (await state(game.page)).canvasBytes;
    await press(game, "menu_btn");
    await press(game, "subMenu_mc/mainMenu_btn");
    await press(game, "mainMenu_mc/play_btn");
  }
  const shown = bytes.map((b, k) => k + ": " + (b / MB).toFixed(1)).filter(Boolean).join(", ");
  console.log("canvas MB by level: " + shown);
  for (let level = 1; level <= 50; ++level) {
    assert.ok(bytes[level] <= 40 * MB, "level " + level + ": " + (bytes[level] / MB).toFixed(1) + " MB");
    assert.ok(Math.abs(bytes[level] - bytes[1]) <= 5 * MB, "level " + level + " against level 1: " + shown);
  }
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
