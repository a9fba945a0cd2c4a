// Legible on a phone. geartrain-legibility plays every gallery scene and measures each text and
// control the stage shows, as a page of 390 x 844 and one of 844 x 390 CSS pixels at three
// device pixels each show them (the one placement of the stage the page uses too), and lists
// any under its size: running text 12 px, capitals 8 px, a control 44 px each way. Sideways
// the stage cannot meet them, so the page asks to turn the phone; here the page shows that
// card on a phone held sideways, and only there.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { start, openGame, phone, root } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

test("no text or control of any gallery scene is under its size on a phone", () => {
  const tool = process.env.GEARTRAIN_LEGIBILITY || path.join(root, "build/release/bin/geartrain-legibility");
  assert.ok(fs.existsSync(tool), tool + " is missing: scripts/web-build builds it");
  const run = spawnSync(tool, [], { encoding: "utf8" });
  console.log(run.stdout + run.stderr);
  assert.equal(run.status, 0, "under their size:\n" + run.stdout.split("\n").filter((l) => l.startsWith("UNDER")).join("\n"));
  assert.match(run.stdout, /phone 844x390[^\n]*\n\s+the page asks to turn the phone upright/);
});

async function cardShown(page) {
  return page.evaluate(() => {
    const card = document.getElementById("turn");
    return !!card && !card.hidden && getComputedStyle(card).display !== "none";
  });
}

test("the turn card shows on a phone held sideways and goes when it is upright again", async () => {
  const sideways = { ...phone, viewport: { width: 844, height: 390 } };
  const game = await openGame(env, { context: await env.browser.newContext(sideways) });
  try {
    await game.page.waitForFunction(() => !document.getElementById("turn").hidden, null, { timeout: 5000 });
    const size = await game.page.evaluate(() => parseFloat(getComputedStyle(document.querySelector("#turn div")).fontSize));
    assert.ok(size >= 12, "the card's words are " + size + " px");
    await game.page.setViewportSize({ width: 390, height: 844 });
    await game.page.waitForFunction(() => document.getElementById("turn").hidden, null, { timeout: 5000 });
    assert.equal(await cardShown(game.page), false);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.context.close();
  }
});

test("a window driven by a mouse is never asked to turn, however wide and low", async () => {
  const game = await openGame(env, {
    context: await env.browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 1 }),
  });
  try {
    await game.page.waitForTimeout(500);
    assert.equal(await cardShown(game.page), false);
  } finally {
    await game.context.close();
  }
});
