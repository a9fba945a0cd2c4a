// The game in each of the three engines that phones use (engines.mjs): a cold start, level 1 won
// by the player's pointer and kept over a reload, the sound running after the first tap, a start
// from the service worker with the server gone, and never an error on the page.
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, probe, state, tap, toLevelOne, winLevelOne, waitForFrame, waitUntil } from "./support.mjs";
import { engines } from "./engines.mjs";

// Nothing here may hang ./test: each test and hook has a bound well above its usual time.
const bound = { timeout: 120000 };

for (const engine of engines) {
  describe(engine.name, () => {
    let env, server;
    before(async () => {
      server = await serve();
      env = await engine.start();
    }, bound);
    after(async () => {
      if (env) await env.stop();
      if (server) server.stop();
    }, bound);

    // Every test's game is closed, passed or failed.
    async function withGame(url, body) {
      const game = await env.open(url);
      try {
        await body(game);
      } finally {
        await game.close();
      }
    }

    test("a cold start, level 1 won by pointer, kept over a reload", bound, () =>
      withGame(server.url, async (game) => {
        const { page } = game;
        // What reached the page of the player's input, touches or the mouse's presses.
        await page.evaluate(() => {
          GT.pressed = { touch: 0, mouse: 0 };
          addEventListener("touchstart", () => GT.pressed.touch++, { capture: true });
          addEventListener("mousedown", () => GT.pressed.mouse++, { capture: true });
        });
        await waitForFrame(page);
        assert.equal(await page.evaluate(() => devicePixelRatio), 3, "a phone's screen");
        // The canvas covers the page at one scale both ways, finer than a CSS pixel: an engine
        // that got the ratio or the page's size wrong shows a stretched or blurred stage.
        const [scaleX, scaleY] = await page.evaluate(() => {
          const c = GT.canvases[0].canvas;
          return [c.width / innerWidth, c.height / innerHeight];
        });
        assert.ok(Math.abs(scaleX - scaleY) < 0.01 && scaleX > 1.5, "canvas pixels a CSS pixel: " + [scaleX, scaleY]);
        const first = await state(page);
        assert.equal(first.stats[1], 2, "level 1 open");
        assert.equal(first.stats[2], 1, "level 2 locked");

        await toLevelOne(game);
        await winLevelOne(game);
        const won = await state(page);
        assert.ok(won.stats[1] >= 3 && won.stats[1] <= 5, "level 1 won with its hearts: " + won.stats[1]);
        assert.equal(won.stats[2], 2, "level 2 opened");
        // Touch where the engine's driver gives it, and then no mouse made up from it.
        const pressed = await page.evaluate(() => GT.pressed);
        const touched = game.input === "touch";
        assert.deepEqual({ touch: pressed.touch > 0, mouse: pressed.mouse > 0 }, { touch: touched, mouse: !touched }, JSON.stringify(pressed));

        await game.reload();
        await waitForFrame(page);
        const again = await state(page);
        assert.equal(again.stats[1], won.stats[1], "the rating kept");
        assert.equal(again.stats[2], 2, "level 2 still open");
        assert.deepEqual(await game.errors(), []);
      }));

    test("the sound runs after the first tap, and the tune plays", bound, () =>
      withGame(server.url, async (game) => {
        const { page } = game;
        await waitForFrame(page);
        assert.equal(await page.evaluate(() => GT.audio.ctx), null, "no sound before a tap");
        await tap(game, "mainMenu_mc/options_btn");
        // The context resumes in its own time after the tap.
        await waitUntil(page, "the sound running", () => page.evaluate(() => GT.audio.ctx && GT.audio.ctx.state === "running"), 5000);
        // Running means the engine's clock moves: a context without a device to play on stands.
        const clock = () => page.evaluate(() => GT.audio.ctx.currentTime);
        const before = await clock();
        await waitUntil(page, "the sound's clock moving", async () => (await clock()) > before + 0.2, 5000);
        await waitUntil(page, "the sounds", () => page.evaluate(() => Object.keys(GT.audio.buffers).length === 7), 20000);
        await waitUntil(page, "the tune", () => page.evaluate(() => GT.audio.tune !== null));
        assert.deepEqual(await game.errors(), []);
      }));

    // The checks above stand on this: an engine whose errors went unseen would pass them all.
    test("an error on the page is seen, also after a reload", bound, () =>
      withGame(server.url, async (game) => {
        await waitForFrame(game.page);
        await game.page.evaluate(() => {
          setTimeout(() => null.wheel, 0);
          Promise.reject(new Error("a refused promise"));
          console.error("a console error");
        });
        await game.page.waitForTimeout(300);
        await game.reload();
        await waitForFrame(game.page);
        const seen = (await game.errors()).join("\n");
        for (const what of [/TypeError/, /a refused promise/, /a console error/]) assert.match(seen, what);
      }));

    test("started again from the service worker with the server gone", bound, async () => {
      // A server of its own, to stop.
      const own = await serve();
      try {
        await withGame(own.url, async (game) => {
          const { page } = game;
          await waitForFrame(page);
          await waitUntil(page, "the service worker in charge", () =>
            page.evaluate(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller))
          );
          own.stop();
          await game.offline();
          await game.reload();
          await waitForFrame(page);
          assert.equal(await page.evaluate(() => !!navigator.serviceWorker.controller), true);
          await tap(game, "mainMenu_mc/play_btn");
          await waitUntil(page, "the level select", async () => (await probe(page, "go_mc/levels_mc/level1_mc")).shown);
          assert.deepEqual(await game.errors(), []);
        });
      } finally {
        own.stop();
      }
    });
  });
}
