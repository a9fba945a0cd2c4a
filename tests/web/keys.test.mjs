// Playing by the keys in the browser, as on the desktop: from a cold start, with no touch and
// no mouse at all, the main menu's play, level 1's button, its story and its board.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openGame, probe, state, waitForClip, waitUntil } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

const cells = [1, 2, 4, 5, 6, 7, 8, 9];
const rowOf = (c) => Math.floor((c - 1) / 3);
const columnOf = (c) => (c - 1) % 3;

// The cell under the clip's centre, if any.
async function cellOf(page, clip) {
  const p = await probe(page, clip);
  if (!p.shown) return 0;
  const x = p.x + p.width / 2, y = p.y + p.height / 2;
  for (const c of cells) {
    const b = await probe(page, "cell" + c);
    if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) return c;
  }
  return 0;
}

// The cell the board's cursor, the focus ring, stands on.
const cursor = (page) => cellOf(page, "focus_mc");

// Arrows from the cursor's cell to `to`, a row or a column at a time.
async function arrowsTo(page, to) {
  for (let k = 0; k < 8; ++k) {
    const at = await cursor(page);
    if (at === to) return;
    const key = rowOf(at) !== rowOf(to) ? (rowOf(to) < rowOf(at) ? "ArrowUp" : "ArrowDown")
                                       : (columnOf(to) < columnOf(at) ? "ArrowLeft" : "ArrowRight");
    await page.keyboard.press(key);
    await page.waitForTimeout(50);
  }
  assert.equal(await cursor(page), to, "the cursor reached cell " + to);
}

test("level 1 won by keys alone from a cold start", async () => {
  const game = await openGame(env);
  const page = game.page;
  await waitForClip(page, "mainMenu_mc/play_btn");
  // The first Tab brings the ring to the play button; Enter presses it.
  await page.keyboard.press("Tab");
  assert.ok((await probe(page, "focus_mc")).shown, "the focus ring shows at the first key");
  await page.keyboard.press("Enter");
  await waitForClip(page, "go_mc/levels_mc/level1_mc");
  await page.keyboard.press("Enter");  // the ring stands on level 1, open and not yet won
  for (const p of ["story_mc/page03_btn", "story_mc/page04_btn"]) {
    await waitForClip(page, p);
    await page.keyboard.press("Enter");
  }
  await waitUntil(page, "the end of the story", async () => !(await probe(page, "story_mc")).shown);
  await waitForClip(page, "YL01_mc");

  // The board has the focus: the arrows walk its cursor.
  await page.keyboard.press("ArrowUp");
  await waitUntil(page, "the board's cursor", async () => (await cursor(page)) !== 0);
  await arrowsTo(page, await cellOf(page, "YL01_mc"));
  await page.keyboard.press("Enter");  // picked up
  await arrowsTo(page, 2);
  await page.keyboard.press("Enter");  // and let go: level 1's one winning move
  await waitUntil(page, "the score screen", async () => (await probe(page, "score_mc")).stageX === 0, 30000);
  const won = await state(page);
  assert.equal(won.moves, 1);
  assert.equal(won.stats[1], 5, "won with three hearts");
  assert.equal(won.stats[2], 2, "level 2 opened");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("Tab stays in the game and the arrows do not scroll the page", async () => {
  const game = await openGame(env);
  const page = game.page;
  await waitForClip(page, "mainMenu_mc/play_btn");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
  await page.keyboard.press("ArrowDown");
  const where = await page.evaluate(() => ({
    scroll: [window.scrollX, window.scrollY],
    focus: document.activeElement && document.activeElement.tagName,
  }));
  assert.deepEqual(where.scroll, [0, 0]);
  assert.notEqual(where.focus, "A", "the browser's own focus did not move to a link");
  await game.context.close();
});
