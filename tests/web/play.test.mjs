// A player's first visit on a phone: the story tapped through, level 1 won by touch, the score
// screen, and the progress still there after a reload.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openGame, tap, drag, probe, state, toLevelOne, winLevelOne, waitForFrame, waitUntil, setHidden } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

test("cold start to level 1 won by touch, kept over a reload", async () => {
  const game = await openGame(env);
  const first = await state(game.page);
  assert.equal(first.stats[1], 2, "level 1 open");
  assert.equal(first.stats[2], 1, "level 2 locked");

  await toLevelOne(game);
  // The first touch unlocks the sound, as browsers require.
  assert.equal(await game.page.evaluate(() => GT.audio.ctx && GT.audio.ctx.state), "running");
  await winLevelOne(game);
  const won = await state(game.page);
  assert.ok(won.stats[1] >= 3 && won.stats[1] <= 5, "level 1 won with its hearts: " + won.stats[1]);
  assert.equal(won.stats[2], 2, "level 2 opened");
  const stored = JSON.parse(await game.page.evaluate(() => localStorage.getItem("zynhutei88")));
  assert.equal(stored.stats[1], won.stats[1]);

  await game.page.reload();
  await waitForFrame(game.page);
  const again = await state(game.page);
  assert.equal(again.stats[1], won.stats[1], "the rating kept");
  assert.equal(again.stats[2], 2, "level 2 still open");
  // One analytics line per screen view, in the desktop's shape.
  const views = game.lines.filter((l) => l.type === "log" && l.text.startsWith("{"));
  assert.ok(views.length >= 3);
  for (const v of views) assert.deepEqual(Object.keys(JSON.parse(v.text)), ["time", "screen", "tracker"]);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("the tune plays after the first touch, and the music switch stops and starts it", async () => {
  const game = await openGame(env);
  await tap(game, "mainMenu_mc/options_btn");
  const tune = () => game.page.evaluate(() => GT.audio.tune !== null);
  // All seven sounds made by the worker, the tune among them, and playing.
  await waitUntil(game.page, "the sounds", () => game.page.evaluate(() => Object.keys(GT.audio.buffers).length === 7), 20000);
  await waitUntil(game.page, "the tune", tune);
  await tap(game, "options_mc/music_mc");
  await waitUntil(game.page, "the tune stopped", async () => !(await tune()));
  await tap(game, "options_mc/music_mc");
  await waitUntil(game.page, "the tune again", tune);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("a turned phone: the canvas follows and the stage is letterboxed anew", async () => {
  const game = await openGame(env);
  const upright = await probe(game.page, "mainMenu_mc/play_btn");
  await game.page.setViewportSize({ width: 844, height: 390 });
  await waitUntil(game.page, "the canvas resized", () =>
    game.page.evaluate(() => GT.canvases[0].canvas.width === 844 * 2 && GT.canvases[0].canvas.height === 390 * 2));
  await game.page.waitForTimeout(200);
  const turned = await probe(game.page, "mainMenu_mc/play_btn");
  // The 640 x 1136 stage fits the width upright and the height turned, centred both ways: the
  // button's centre is at the same stage point in both.
  const stageY = (box, scale, top) => (box.y + box.height / 2 - top) / scale;
  const uprightScale = 390 / 640, turnedScale = 390 / 1136;
  const fromUpright = stageY(upright, uprightScale, (844 - 1136 * uprightScale) / 2);
  assert.ok(Math.abs(stageY(turned, turnedScale, 0) - fromUpright) < 2, JSON.stringify([upright, turned]));
  assert.ok(Math.abs(turned.x + turned.width / 2 - 422) < 2, JSON.stringify(turned));
  await tap(game, "mainMenu_mc/play_btn");
  await waitUntil(game.page, "the level select", async () => (await probe(game.page, "go_mc/levels_mc/level1_mc")).shown);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("the page neither scrolls nor zooms under a finger", async () => {
  const game = await openGame(env);
  await drag(game, "mainMenu_mc/options_btn", "mainMenu_mc/play_btn");
  const view = await game.page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
  assert.deepEqual(view, [0, 0, 1]);
  assert.equal(await game.page.evaluate(() => getComputedStyle(document.body).userSelect), "none");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("a hidden page pauses and writes the progress", async () => {
  const game = await openGame(env);
  await tap(game, "mainMenu_mc/play_btn");
  await game.page.evaluate(() => localStorage.removeItem("zynhutei88"));
  // What the browser does when the tab goes to the background, and back.
  const show = (hidden) => setHidden(game, hidden);
  await show(true);
  assert.notEqual(await game.page.evaluate(() => localStorage.getItem("zynhutei88")), null, "written when hidden");
  const hiddenAt = (await state(game.page)).ticks;
  await game.page.waitForTimeout(1500);
  assert.equal((await state(game.page)).ticks, hiddenAt, "no tick while hidden");
  await show(false);
  await game.page.waitForTimeout(300);
  // About 18 ticks in 300 ms; the 1.5 s hidden are not made up for.
  const after300 = (await state(game.page)).ticks - hiddenAt;
  assert.ok(after300 > 0 && after300 < 45, "ticks after showing again: " + after300);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
