// The game without a network: installed from a first visit, started again offline from its
// cache and played; nothing watches the network unless the page's address names a page to probe,
// and then "Try again" checks at once.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openGame, probe, toLevelOne, winLevelOne, waitForFrame, waitUntil } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

const overlay = "noInternetConnection_mc";
const overlayShown = async (page) => (await probe(page, overlay)).stageX === 0;

test("the installed game starts and plays with the network off", async () => {
  const game = await openGame(env);
  // The first visit installs the service worker; the page is in its hands once it claims it.
  await game.page.evaluate(() => navigator.serviceWorker.ready);
  await waitUntil(game.page, "the service worker in charge", () => game.page.evaluate(() => !!navigator.serviceWorker.controller));
  await game.context.setOffline(true);
  await game.page.reload();
  await waitForFrame(game.page);
  assert.equal(await game.page.evaluate(() => navigator.onLine), false);
  await toLevelOne(game);
  await winLevelOne(game);
  assert.equal(await overlayShown(game.page), false, "no overlay over a game that needs no network");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("without an address the browser's offline event raises nothing", async () => {
  const game = await openGame(env);
  let probes = 0;
  game.page.on("request", (r) => r.method() === "HEAD" && ++probes);
  await game.context.setOffline(true);
  // Longer than the probe's three seconds, and the offline event has long come.
  await game.page.waitForTimeout(3500);
  assert.equal(await overlayShown(game.page), false);
  await game.context.setOffline(false);
  await game.page.waitForTimeout(500);
  assert.equal(probes, 0, "nothing probed");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("with an address, Try again checks at once and shows it is checking", async () => {
  const game = await openGame(env, { query: "?monitoredUrl=" + encodeURIComponent(env.url) });
  await game.context.setOffline(true);
  await waitUntil(game.page, "the overlay", () => overlayShown(game.page), 8000);
  assert.equal((await probe(game.page, overlay)).frame, 1);

  // Still offline: "Checking" for a moment, then the overlay asks again.
  const retry = overlay + "/retryConnection_btn";
  const tapRetry = async () => {
    const b = await probe(game.page, retry);
    await game.page.touchscreen.tap(b.x + b.width / 2, b.y + b.height / 2);
  };
  await tapRetry();
  assert.equal((await probe(game.page, overlay)).frame, 2, "checking");
  await waitUntil(game.page, "the check's end", async () => (await probe(game.page, overlay)).frame === 1, 4000);
  assert.equal(await overlayShown(game.page), true);

  assert.equal(await game.page.evaluate(() => GT.net.asked), 1, "one probe asked for");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
