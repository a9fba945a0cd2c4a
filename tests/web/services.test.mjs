// The world around the game in the browser: the network going and coming back, and a storage
// that refuses to keep anything.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openGame, phone, probe, state, toLevelOne, winLevelOne, waitUntil } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

const overlayShown = async (page) => (await probe(page, "noInternetConnection_mc")).stageX === 0;

test("with an address to watch, offline brings the overlay, online takes it away", async () => {
  const game = await openGame(env, { query: "?monitoredUrl=" + encodeURIComponent(env.url) });
  await game.page.waitForTimeout(500);
  assert.equal(await overlayShown(game.page), false);
  await game.context.setOffline(true);
  await waitUntil(game.page, "the overlay", () => overlayShown(game.page), 8000);
  await game.context.setOffline(false);
  await waitUntil(game.page, "the overlay gone", async () => !(await overlayShown(game.page)), 8000);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("a storage that throws leaves a playable game and one message", async () => {
  const context = await env.browser.newContext(phone);
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  });
  const game = await openGame(env, { context });
  await toLevelOne(game);
  await winLevelOne(game);
  const s = await state(game.page);
  assert.equal(s.stats[2], 2, "level 2 open in memory");
  const told = game.lines.filter((l) => l.text.includes("storage refused"));
  assert.equal(told.length, 1, JSON.stringify(told));
  assert.match(told[0].text, /QuotaExceededError/);
  assert.deepEqual(game.errors, []);
  await context.close();
});

test("settings come from the page's address", async () => {
  const game = await openGame(env, { query: "?monitoredUrl=not-an-address&utm_source=x" });
  const told = game.lines.filter((l) => l.text.includes("monitoredUrl"));
  assert.equal(told.length, 1, JSON.stringify(game.lines));
  assert.match(told[0].text, /not an http/);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("the house adverts behind the same switch as the desktop's --house-ads", async () => {
  const without = await openGame(env);
  assert.ok(without.lines.some((l) => l.text.includes("Adverts are not supported")));
  await without.context.close();
  const game = await openGame(env, { query: "?houseAds=1" });
  assert.ok(game.lines.some((l) => l.text.includes("Adverts version Geartrain house adverts")));
  // The game plays on with them: level 1 to its score screen, where the banner shows.
  await toLevelOne(game);
  await winLevelOne(game);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
