// The page shows the same pictures as the desktop: a screenshot of the main menu and of level
// 1 against the desktop renderer's --screenshot of the same scene at the same size. Text is
// rasterised by another engine (the browser's against cairo's), edges are antialiased
// differently, and the main menu's toothed rings turn with time (the page's picture is taken
// at another moment than the desktop's), so pixels may differ a little; the scene may not.
//   mean difference      at most 6 levels of 255 per channel
//   pixels off by > 40   at most 6% of them
// Two different scenes (the main menu against level 1) differ far beyond both, which the test
// checks too, so the comparison can tell one picture from another.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { start, openGame, root, toLevelOne } from "./support.mjs";

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

const width = 390 * 3, height = 844 * 3;

function desktopShot(scene) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "geartrain-shot-")), "desktop.png");
  execFileSync(path.join(root, "build/release/bin/geartrain"),
               ["--screenshot", out, "--scene", scene, "--size", width + "x" + height]);
  return fs.readFileSync(out);
}

// Decoded and compared in the browser itself, which reads PNGs without help.
async function compare(page, a, b) {
  return page.evaluate(async ([pa, pb]) => {
    const load = async (b64) => {
      const bitmap = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const [x, y] = [await load(pa), await load(pb)];
    if (x.width !== y.width || x.height !== y.height) return { size: [x.width, x.height, y.width, y.height] };
    let sum = 0, off = 0;
    for (let i = 0; i < x.data.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(x.data[i + c] - y.data[i + c]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 40) ++off;
    }
    const pixels = x.data.length / 4;
    return { mean: sum / (pixels * 3), off: off / pixels };
  }, [a.toString("base64"), b.toString("base64")]);
}

async function check(game, scene, name) {
  const web = await game.page.screenshot();
  const d = await compare(game.page, web, desktopShot(scene));
  if (process.env.GEARTRAIN_SHOTS) {
    fs.writeFileSync(path.join(process.env.GEARTRAIN_SHOTS, name + "-web.png"), web);
  }
  console.log(name, JSON.stringify(d));
  assert.equal(d.size, undefined, "sizes " + JSON.stringify(d.size));
  assert.ok(d.mean <= 6, name + ": mean difference " + d.mean);
  assert.ok(d.off <= 0.06, name + ": pixels off " + d.off);
  return web;
}

test("the main menu and level 1 look as on the desktop", async () => {
  const game = await openGame(env);
  await game.page.waitForTimeout(1500);
  const menu = await check(game, "main", "main");
  await toLevelOne(game);
  await game.page.waitForTimeout(1000);
  await check(game, "level:1", "level1");
  const other = await compare(game.page, menu, desktopShot("level:1"));
  assert.ok(other.mean > 12 && other.off > 0.2, "another scene: " + JSON.stringify(other));
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
