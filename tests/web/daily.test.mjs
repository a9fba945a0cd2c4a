// The daily puzzle in the browser: today's board won by touch from the main menu, and its result
// passed on through the phone's share sheet (stubbed here, as a test has no sheet to press).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { start, openGame, phone, tap, drag, probe, root, waitForFrame, waitUntil } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

// A shortest win of the day's board, as `levelcheck rate` finds it: [piece, to cell] a drop.
function lineOf(day) {
  const levelcheck = path.join(root, "build/release/bin/levelcheck");
  const level = execFileSync(levelcheck, ["daily", day], { encoding: "utf8" });
  const rated = execFileSync(levelcheck, ["rate"], { input: level, encoding: "utf8" });
  const drops = [...rated.matchAll(/(\w+_mc) \d+ -> (\d+)/g)].map((m) => [m[1], "cell" + m[2]]);
  assert.ok(drops.length > 0, "a line for " + day + ": " + rated);
  return drops;
}

test("today's daily won by touch is shared as a few lines of text", async () => {
  const context = await env.browser.newContext(phone);
  await context.addInitScript(() => {
    navigator.share = (data) => {
      window.sharedText = data.text;
      return Promise.resolve();
    };
  });
  const game = await openGame(env, { context });
  const page = game.page;
  // The game's day is the page's local date, as the C library's clock gives it there.
  const today = () =>
    page.evaluate(() => {
      const d = new Date();
      const two = (n) => String(n).padStart(2, "0");
      return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
    });
  let day = await today();
  await tap(game, "mainMenu_mc/daily_btn");
  if ((await today()) !== day) {
    // Midnight came between the two: the menu makes the new day's puzzle, and it is tapped again.
    await page.reload();
    await waitForFrame(page);
    day = await today();
    await tap(game, "mainMenu_mc/daily_btn");
  }
  for (const [piece, cell] of lineOf(day)) await drag(game, piece, cell);
  await waitUntil(page, "the score screen", async () => (await probe(page, "score_mc")).stageX === 0, 30000);
  await tap(game, "score_mc/share_btn");
  await waitUntil(page, "the shared text", async () => Boolean(await page.evaluate(() => window.sharedText)));
  const text = await page.evaluate(() => window.sharedText);
  const lines = text.trim().split("\n");
  assert.match(lines[0], /^Geartrain daily, \w{3} \d{1,2} \w{3} \d{4}$/);
  assert.match(lines[1], /^[♥♡]{3} \d+ moves?, par \d+$/);
  assert.match(lines[2], /^Code [0-9A-Z]{7}$/);
  assert.match(lines[3], /^Streak: 1 day$/);
  assert.deepEqual(game.errors, []);
  await context.close();
});
