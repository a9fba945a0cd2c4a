// The progress in the browser's storage: two tabs of the game on one storage lose no win to each
// other, a win being shown survives a reload, and a damaged record is kept whole under a key of
// its own before it is written over.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openGame, phone, tap, drag, probe, state, waitUntil, waitForFrame, toLevelOne, winLevelOne, setHidden } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

const KEY = "zynhutei88";
const stored = async (game) => JSON.parse(await game.page.evaluate((k) => localStorage.getItem(k), KEY));

// The tab to the background, where the game saves, and back.
const hide = (game) => setHidden(game, true);
const unhide = (game) => setHidden(game, false);

test("two tabs: neither loses the other's win", async () => {
  const context = await env.browser.newContext(phone);
  const a = await openGame(env, { context });
  const b = await openGame(env, { context });

  // A wins level 1 while B, open since before, still holds the first run. Only the tab in front
  // gets frames, as in a browser.
  await a.page.bringToFront();
  await toLevelOne(a);
  await winLevelOne(a);
  assert.ok((await stored(a)).stats[1] >= 3, "A's win saved");
  // B sees it without a reload once in front: the storage event brought it in.
  await b.page.bringToFront();
  await waitUntil(b.page, "B taking in A's win", async () => (await state(b.page)).stats[1] >= 3);
  assert.equal((await state(b.page)).stats[2], 2, "level 2 open in B too");
  // B going to the background saves over the storage: A's win stays.
  await hide(b);
  await unhide(b);
  assert.ok((await stored(b)).stats[1] >= 3, "A's win kept through B's save");

  // The other way: B wins level 2, opened by A's win; A, behind and so with no frame to take
  // in B's win, is hidden and saves.
  await tap(b, "mainMenu_mc/play_btn");
  await tap(b, "go_mc/levels_mc/level2_mc");
  await drag(b, "UD02_mc", "cell7");  // as `levelcheck solve 2` wins it
  await waitUntil(b.page, "B's score screen", async () => (await probe(b.page, "score_mc")).stageX === 0, 30000);
  await hide(a);
  const both = await stored(a);
  assert.ok(both.stats[1] >= 3 && both.stats[2] >= 3, "both wins kept: " + both.stats.slice(0, 4));
  assert.equal(both.stats[3], 2, "level 3 open");
  assert.equal(both.hints, 3);
  assert.deepEqual(a.errors, []);
  assert.deepEqual(b.errors, []);
  await context.close();
});

test("a reload while a win is being shown keeps the win", async () => {
  const context = await env.browser.newContext(phone);
  const game = await openGame(env, { context });
  await toLevelOne(game);
  await drag(game, "YL01_mc", "cell2");  // the winning drop; its sequence runs for seconds yet
  assert.notEqual((await probe(game.page, "score_mc")).stageX, 0, "still before the score screen");
  await game.page.reload();
  await waitForFrame(game.page);
  const s = await state(game.page);
  assert.ok(s.stats[1] >= 3, "level 1 won: " + s.stats.slice(0, 3));
  assert.equal(s.stats[2], 2, "level 2 open");
  assert.ok((await stored(game)).stats[1] >= 3, "and in the storage");
  assert.deepEqual(game.errors, []);
  await context.close();
});

test("a damaged record is kept whole under its own key before the first save", async () => {
  const stats = Array.from({ length: 55 }, (_, k) => (k <= 3 ? 5 : k === 4 ? 2 : 1));
  // A status and a count out of any range: repaired one by one, and never into a win.
  const original =
    '{"stats":[' + stats.map((s, k) => (k === 7 ? "1e300" : String(s))).join(",") + '],"hints":1e309}';
  const context = await env.browser.newContext(phone);
  await context.addInitScript(
    ({ key, text }) => {
      if (sessionStorage.getItem("seeded")) return;
      localStorage.setItem(key, text);
      // Three copies kept already: the oldest goes, so the storage never fills with them.
      for (const stamp of ["20240101-000000", "20240102-000000", "20240103-000000"]) {
        localStorage.setItem(key + ".broken-" + stamp, "old " + stamp);
      }
      sessionStorage.setItem("seeded", "1");
    },
    { key: KEY, text: original },
  );
  const game = await openGame(env, { context });
  const s = await state(game.page);
  assert.deepEqual(s.stats.slice(0, 9), [2, 5, 5, 5, 2, 1, 1, 1, 1], "the rest of the record kept");
  await hide(game);
  const keys = await game.page.evaluate(() => Object.keys(localStorage).sort());
  const kept = keys.filter((k) => k.startsWith(KEY + ".broken-"));
  assert.equal(kept.length, 3, keys.join(" "));
  assert.ok(!kept.includes(KEY + ".broken-20240101-000000"), "the oldest copy made room");
  const copy = kept.find((k) => !k.startsWith(KEY + ".broken-2024"));
  assert.ok(copy, "a new copy: " + kept.join(" "));
  assert.equal(await game.page.evaluate((k) => localStorage.getItem(k), copy), original);
  const now = await stored(game);
  assert.equal(now.stats[7], 1, "1e300 is no win");
  assert.equal(now.hints, 3);
  const told = game.lines.filter((l) => l.text.includes("kept the stored progress as"));
  assert.equal(told.length, 1, JSON.stringify(told));
  // A second save has nothing more to keep.
  await unhide(game);
  await hide(game);
  const after = await game.page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes(".broken-")));
  assert.equal(after.length, 3);
  assert.deepEqual(game.errors, []);
  await context.close();
});
