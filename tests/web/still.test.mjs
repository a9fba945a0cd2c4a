// A still screen asks the browser for no frames; a tap, another tab's save or the page shown
// again brings them back, and the game plays on from there.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openGame, setHidden, phone, tap, probe, state, waitUntil, waitForClip } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

// Counts the animation frames the page asks for, and the frames the game draws, from now on.
async function countFrames(page) {
  await page.evaluate(() => {
    if (!GT.rafCounted) {
      const raf = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (f) => {
        GT.rafAsked++;
        return raf(f);
      };
      GT.rafCounted = true;
    }
    GT.rafAsked = 0;
    GT.framesDrawn = GT.frameTimes.length;
  });
}
const counted = (page) =>
  page.evaluate(() => ({ asked: GT.rafAsked, drawn: GT.frameTimes.length - GT.framesDrawn }));

test("the level select asks for no frames until a tap, then the game plays on", async () => {
  const game = await openGame(env);
  await countFrames(game.page);
  await game.page.waitForTimeout(500);
  assert.ok((await counted(game.page)).drawn > 10, "the main menu's buttons spin");
  await tap(game, "mainMenu_mc/play_btn");
  await waitForClip(game.page, "go_mc/levels_mc/level1_mc");
  await countFrames(game.page);
  const ticks = (await state(game.page)).ticks;
  await game.page.waitForTimeout(1000);
  assert.deepEqual(await counted(game.page), { asked: 0, drawn: 0 }, "a still screen");
  assert.equal((await state(game.page)).ticks, ticks);

  await tap(game, "go_mc/levels_mc/level1_mc");
  await waitForClip(game.page, "story_mc/page03_btn");
  const woken = await counted(game.page);
  assert.ok(woken.drawn > 10, "frames again after the tap: " + woken.drawn);
  assert.ok((await state(game.page)).ticks > ticks + 10, "the game played on");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("another tab's save reaches a still tab without a touch", async () => {
  const context = await env.browser.newContext(phone);
  const a = await openGame(env, { context });
  const b = await openGame(env, { context });
  await a.page.bringToFront();
  await tap(a, "mainMenu_mc/play_btn");
  await waitForClip(a.page, "go_mc/levels_mc/level1_mc");
  await countFrames(a.page);
  await a.page.waitForTimeout(600);
  assert.equal((await counted(a.page)).asked, 0, "asleep on the level select");
  assert.equal((await state(a.page)).stats[1], 2);
  // B's record as A's, with level 1 won with three hearts and level 2 open.
  await b.page.evaluate(() => {
    const raw = localStorage.getItem("zynhutei88");
    const record = raw ? JSON.parse(raw) : { stats: [], hints: 3 };
    const stats = Module.ccall("gt_state", "string", [], []);
    record.stats = JSON.parse(stats).stats;
    record.stats[1] = 5;
    record.stats[2] = 2;
    localStorage.setItem("zynhutei88", JSON.stringify(record));
  });
  await waitUntil(a.page, "A taking in B's save", async () => (await state(a.page)).stats[1] === 5, 5000);
  assert.deepEqual(a.errors, []);
  await context.close();
});

test("a page shown again draws, and sleeps again once still", async () => {
  const game = await openGame(env);
  await tap(game, "mainMenu_mc/options_btn");
  await waitForClip(game.page, "options_mc/back_btn");
  const show = (hidden) => setHidden(game, hidden);
  await show(true);
  await countFrames(game.page);
  await show(false);
  await waitUntil(game.page, "a frame after showing", async () => (await counted(game.page)).drawn > 0, 5000);
  await game.page.waitForTimeout(300);
  await countFrames(game.page);
  await game.page.waitForTimeout(1000);
  assert.equal((await counted(game.page)).asked, 0, "the options screen is still");
  assert.equal((await probe(game.page, "options_mc")).stageX, 0);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("the connectivity probe's answer reaches a still screen", async () => {
  const game = await openGame(env, { query: "?monitoredUrl=" + encodeURIComponent(env.url) });
  await tap(game, "mainMenu_mc/play_btn");
  await waitForClip(game.page, "go_mc/levels_mc/level1_mc");
  await countFrames(game.page);
  await game.page.waitForTimeout(600);
  assert.equal((await counted(game.page)).asked, 0, "asleep on the level select");
  const overlayShown = async () => (await probe(game.page, "noInternetConnection_mc")).stageX === 0;
  await game.context.setOffline(true);
  await waitUntil(game.page, "the overlay", overlayShown, 8000);
  await game.context.setOffline(false);
  await waitUntil(game.page, "the overlay gone", async () => !(await overlayShown()), 8000);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
