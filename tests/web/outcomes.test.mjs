// How a level ends other than in a win: a loss restarts it by itself, and the moves-out
// panel's restart starts it again.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { start, openGame, openSeeded, tap, drag, probe, state, waitForClip, waitUntil, toLevelOne } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

// A page whose storage holds the progress of a player who won the levels before `level` with
// three hearts each. It is put there before the game starts: the game writes its own progress
// over the storage whenever the page is hidden, a reload included.
async function seeded(level) {
  const stats = Array.from({ length: 55 }, (_, k) => (k === 0 ? 2 : k < level ? 5 : k === level ? 2 : 1));
  return openSeeded(env, { stats, hints: 3 });
}

test("a lost level restarts by itself", async () => {
  const game = await seeded(5);
  assert.equal((await state(game.page)).stats[5], 2);
  await tap(game, "mainMenu_mc/play_btn");
  await tap(game, "go_mc/levels_mc/level5_mc");
  // A losing line of level 5 (the output gear turns the wrong way).
  await drag(game, "DR01_mc", "cell1");
  await drag(game, "YL02_mc", "cell2");
  assert.equal((await state(game.page)).moves, 2);
  // Back at the level's start: its pieces where they were, no move made, no score screen.
  await waitUntil(game.page, "the restart", async () => (await state(game.page)).moves === 0, 20000);
  await waitForClip(game.page, "DR01_mc");
  const back = await probe(game.page, "DR01_mc");
  const cell2 = await probe(game.page, "cell2");
  assert.ok(Math.abs(back.x - cell2.x) < 2 && Math.abs(back.y - cell2.y) < 2, "DR01 back in cell 2");
  assert.notEqual((await probe(game.page, "score_mc")).stageX, 0);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

test("the moves-out panel's restart starts the level again", async () => {
  const game = await openGame(env);
  await toLevelOne(game);
  // Back and forth without a win, until the budget is spent.
  for (let k = 0; k < 12; ++k) {
    if ((await probe(game.page, "movesOut_mc")).stageX === 0) break;
    await drag(game, "DR01_mc", k % 2 === 0 ? "cell8" : "cell1");
  }
  await waitUntil(game.page, "the moves-out panel", async () => (await probe(game.page, "movesOut_mc")).stageX === 0);
  await tap(game, "movesOut_mc/restartLevel_btn");
  await waitUntil(game.page, "the level again", async () => (await probe(game.page, "movesOut_mc")).stageX !== 0 && (await state(game.page)).moves === 0);
  // And it plays: level 1's winning drop wins it.
  await drag(game, "YL01_mc", "cell2");
  await waitUntil(game.page, "the score screen", async () => (await probe(game.page, "score_mc")).stageX === 0, 30000);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
