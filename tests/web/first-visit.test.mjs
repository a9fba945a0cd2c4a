// The first visit, as the server saw it: each file of the bundle fetched once (the service
// worker fills its cache from what the page already has), the icons only after the first
// frame, nothing fetched again on the second visit; and a new build that replaces the old
// cache whole, taking from the browser's cache only the files whose bytes did not change.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { start, openGame, phone, root, waitForFrame, waitUntil } from "./support.mjs";

const require = createRequire(import.meta.url);
const { answer } = require(path.join(root, "scripts/web-serve.js"));
const bundle = path.join(root, "build/web");
const sha256 = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex");
// The bundle's files as the page asks for them: the page at its folder's address.
const served = (dir) =>
  fs
    .readdirSync(dir)
    .filter((f) => !/\.(br|gz)$/.test(f))
    .map((f) => (f === "index.html" ? "/" : "/" + f))
    .sort();

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

async function inCharge(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitUntil(page, "the service worker in charge", () => page.evaluate(() => !!navigator.serviceWorker.controller));
}

// Each cache of the game by name, and in it each file's SHA-256.
function cached(page) {
  return page.evaluate(async () => {
    const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, "0")).join("");
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = {};
      for (const request of await cache.keys()) {
        const body = await (await cache.match(request)).arrayBuffer();
        out[name][new URL(request.url).pathname] = hex(await crypto.subtle.digest("SHA-256", body));
      }
    }
    return out;
  });
}

const gets = (requests) => requests.filter((r) => r.method === "GET").map((r) => r.path);
function counts(paths) {
  const n = {};
  for (const p of paths) n[p] = (n[p] || 0) + 1;
  return n;
}

test("the first visit fetches each file once, and the second fetches none", async () => {
  env.requests.length = 0;
  const game = await openGame(env);
  await inCharge(game.page);
  // The page registers the worker after its first frame, and the worker fetches the icons.
  const order = gets(env.requests);
  for (const icon of ["/icon-192.png", "/icon-512.png", "/icon-maskable-512.png"]) {
    assert.ok(order.indexOf(icon) > order.indexOf("/sw.js"), icon + " after the first frame");
  }

  const fetched = counts(gets(env.requests));
  const twice = Object.keys(fetched).filter((p) => fetched[p] > 1);
  assert.deepEqual(twice, [], "fetched more than once");
  assert.deepEqual(Object.keys(fetched).sort(), served(bundle), "every file of the bundle, and nothing else");
  assert.ok(env.requests.every((r) => r.status === 200), "no file missing");
  assert.ok(env.requests.find((r) => r.path === "/geartrain.wasm").encoding === "br", "the module goes out compressed");

  // The cache holds this build's bytes of each file but the worker itself.
  const caches = await cached(game.page);
  assert.equal(Object.keys(caches).length, 1);
  const want = {};
  for (const p of served(bundle).filter((p) => p !== "/sw.js")) {
    want[p] = sha256(fs.readFileSync(path.join(bundle, p === "/" ? "index.html" : p)));
  }
  assert.deepEqual(Object.values(caches)[0], want);

  env.requests.length = 0;
  await game.page.reload();
  await waitForFrame(game.page);
  await game.page.waitForTimeout(500);
  // The browser asks for the worker's script on a navigation, to learn of a new build.
  assert.deepEqual(gets(env.requests).filter((p) => p !== "/sw.js"), [], "the second visit from the cache");
  assert.deepEqual(game.errors, []);
  await game.context.close();
});

// A copy of the bundle with one file changed, as the next build would leave it: its hash and
// the cache's name in the worker changed with it, its compressed copies gone.
function nextBuild() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "gt-next-"));
  for (const f of fs.readdirSync(bundle)) fs.copyFileSync(path.join(bundle, f), path.join(dir, f));
  const file = path.join(dir, "geartrain.js");
  const old = fs.readFileSync(file);
  const changed = Buffer.concat([old, Buffer.from("\n// the next build\n")]);
  fs.writeFileSync(file, changed);
  for (const f of ["geartrain.js", "sw.js"]) {
    for (const c of [".br", ".gz"]) fs.rmSync(path.join(dir, f + c), { force: true });
  }
  const worker = path.join(dir, "sw.js");
  let text = fs.readFileSync(worker, "utf8");
  assert.ok(text.includes(sha256(old)), "the worker names the script's hash");
  text = text.replace(sha256(old), sha256(changed)).replace(/const CACHE = "geartrain-[^"]+"/, 'const CACHE = "geartrain-next"');
  fs.writeFileSync(worker, text);
  return { dir, changed: sha256(changed) };
}

test("a new build replaces the old cache whole, once no page of the old one is open", async () => {
  const next = nextBuild();
  let dir = bundle;
  const requests = [];
  const server = http.createServer((req, res) => {
    const a = answer(dir, req);
    requests.push(req.url);
    res.writeHead(a.status, a.headers).end(a.body || undefined);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = "http://127.0.0.1:" + server.address().port + "/";
  const context = await env.browser.newContext(phone);
  try {
    const page = await context.newPage();
    await page.goto(url);
    await waitForFrame(page);
    await inCharge(page);
    const [oldName] = Object.keys(await cached(page));

    // The server has the next build; the open page learns of it and installs it beside.
    dir = next.dir;
    requests.length = 0;
    // Headless chromium holds update() of a worker it has just installed for about a minute,
    // old builds as much as this one; the worker's address with a query is fetched at once.
    await page.evaluate(() => navigator.serviceWorker.register("sw.js?next"));
    await waitUntil(page, "the next build installed", () =>
      page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting))
    );
    assert.deepEqual(requests.sort(), ["/geartrain.js", "/sw.js?next"], "only what changed from the network");
    const both = await cached(page);
    assert.deepEqual(Object.keys(both).sort(), ["geartrain-next", oldName].sort());
    assert.equal(both["geartrain-next"]["/geartrain.js"], next.changed, "the new script, not the browser's old copy");
    assert.notEqual(both[oldName]["/geartrain.js"], next.changed, "the open page's build untouched");
    for (const p of Object.keys(both[oldName]).filter((p) => p !== "/geartrain.js")) {
      assert.equal(both["geartrain-next"][p], both[oldName][p], p);
    }
    assert.equal(Object.keys(both["geartrain-next"]).length, Object.keys(both[oldName]).length);

    // The old page closes; the next visit is the new build's, and the old cache is gone.
    await page.close();
    const again = await context.newPage();
    await again.goto(url);
    await waitForFrame(again);
    await waitUntil(again, "the old cache dropped", async () => Object.keys(await cached(again)).length === 1);
    assert.deepEqual(Object.keys(await cached(again)), ["geartrain-next"]);
    const script = await again.evaluate(() => fetch("geartrain.js").then((r) => r.text()));
    assert.ok(script.endsWith("// the next build\n"));
  } finally {
    await context.close();
    server.close();
    fs.rmSync(next.dir, { recursive: true, force: true });
  }
});
