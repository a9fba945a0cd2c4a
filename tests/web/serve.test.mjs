// The project's server (scripts/web-serve.js) without a browser: which copy it sends for each
// Accept-Encoding, its tags and 304s, its types, and what it refuses, over a real socket.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");

const require = createRequire(import.meta.url);
const { serve } = require(path.join(root, "scripts/web-serve.js"));

// A bundle in small: a script with both copies, a module with none, a page with only gzip.
const script = Buffer.from("console.log('geartrain');\n".repeat(40));
const wasm = Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
const page = Buffer.from("<!doctype html><title>Geartrain</title>\n".repeat(10));
let dir, server, port;

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "gt-serve-"));
  fs.writeFileSync(path.join(dir, "game.js"), script);
  fs.writeFileSync(path.join(dir, "game.js.br"), zlib.brotliCompressSync(script));
  fs.writeFileSync(path.join(dir, "game.js.gz"), zlib.gzipSync(script));
  fs.writeFileSync(path.join(dir, "game.wasm"), wasm);
  fs.writeFileSync(path.join(dir, "index.html"), page);
  fs.writeFileSync(path.join(dir, "index.html.gz"), zlib.gzipSync(page));
  fs.mkdirSync(path.join(dir, "sub"));
  server = await serve(dir, 0, null);
  port = server.address().port;
});
after(() => {
  server && server.close();
  dir && fs.rmSync(dir, { recursive: true, force: true });
});

function get(target, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: "127.0.0.1", port, path: target, method, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, identity: (b) => b };

test("each file goes out in the best coding the request accepts, and reads back whole", async () => {
  const cases = [
    // [path, Accept-Encoding, coding sent, original bytes, type]
    ["/game.js", "gzip, deflate, br", "br", script, "text/javascript; charset=utf-8"],
    ["/game.js", "gzip", "gzip", script],
    ["/game.js", "br;q=0, gzip;q=0.8", "gzip", script],
    ["/game.js", "BR", "br", script],
    ["/game.js", "*", "br", script],
    ["/game.js", "*, br;q=0", "gzip", script],
    ["/game.js", "identity", "identity", script],
    ["/game.js", "br;q=0, gzip;q=0", "identity", script],
    ["/game.js", undefined, "identity", script],
    // No compressed copy: the file as it is, and the type that streaming compilation needs.
    ["/game.wasm", "br, gzip", "identity", wasm, "application/wasm"],
    // Only gzip beside it: brotli is not made up on the spot.
    ["/", "br, gzip", "gzip", page, "text/html; charset=utf-8"],
    ["/index.html", "br", "identity", page],
  ];
  for (const [target, accept, coding, bytes, type] of cases) {
    const what = target + " with " + accept;
    const r = await get(target, accept === undefined ? {} : { "Accept-Encoding": accept });
    assert.equal(r.status, 200, what);
    assert.equal(r.headers["content-encoding"], coding === "identity" ? undefined : coding, what);
    assert.deepEqual(decode[coding](r.body), bytes, what);
    assert.equal(Number(r.headers["content-length"]), r.body.length, what);
    assert.equal(r.headers.vary, "Accept-Encoding", what);
    assert.equal(r.headers["cache-control"], "no-cache", what);
    if (type) assert.equal(r.headers["content-type"], type, what);
  }
});

test("strong tags, one for each coding, and a 304 while the tag holds", async () => {
  const tags = {};
  for (const coding of ["br", "gzip", "identity"]) {
    const r = await get("/game.js", { "Accept-Encoding": coding });
    assert.match(r.headers.etag, /^"[^"]+"$/, "a strong tag");
    tags[coding] = r.headers.etag;
  }
  assert.equal(new Set(Object.values(tags)).size, 3, "each coding's bytes have their own tag");
  assert.equal((await get("/game.js", { "Accept-Encoding": "br" })).headers.etag, tags.br, "the same bytes, the same tag");

  const cases = [
    // [If-None-Match, Accept-Encoding, status]
    [tags.br, "br", 304],
    ["W/" + tags.br, "br", 304],
    ['"other", ' + tags.gzip, "gzip", 304],
    ["*", "br", 304],
    // The tag of another coding is not this answer's: the whole body again.
    [tags.gzip, "br", 200],
    [tags.br, "identity", 200],
    ['"other"', "br", 200],
  ];
  for (const [tag, accept, status] of cases) {
    const r = await get("/game.js", { "If-None-Match": tag, "Accept-Encoding": accept });
    assert.equal(r.status, status, tag + " with " + accept);
    if (status === 304) {
      assert.equal(r.body.length, 0);
      assert.equal(r.headers.etag, tags[accept]);
      assert.equal(r.headers.vary, "Accept-Encoding");
    }
  }

  // A changed file has a new tag, so the old one no longer holds.
  const changed = Buffer.concat([script, Buffer.from("// again\n")]);
  fs.writeFileSync(path.join(dir, "game.js"), changed);
  const r = await get("/game.js", { "If-None-Match": tags.identity, "Accept-Encoding": "identity" });
  assert.equal(r.status, 200);
  assert.deepEqual(r.body, changed);
  assert.notEqual(r.headers.etag, tags.identity);
  fs.writeFileSync(path.join(dir, "game.js"), script);
});

test("HEAD, the compressed copies by name, paths outside the folder and other methods", async () => {
  const head = await get("/game.js", { "Accept-Encoding": "br" }, "HEAD");
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(head.headers["content-encoding"], "br");
  assert.ok(Number(head.headers["content-length"]) > 0);

  const cases = [
    ["/game.js.br", "GET", 404],
    ["/game.js.gz", "GET", 404],
    ["/missing.js", "GET", 404],
    ["/sub", "GET", 404],
    // Nothing outside the folder: a climb is taken back to its root.
    ["/%2e%2e/%2e%2e/etc/passwd", "GET", 404],
    ["/..%2f..%2fetc%2fpasswd", "GET", 404],
    ["/sub/..%2f..%2fgame.js", "GET", 200],
    ["/%zz", "GET", 400],
    ["/game.js", "POST", 405],
  ];
  for (const [target, method, status] of cases) {
    assert.equal((await get(target, {}, method)).status, status, method + " " + target);
  }
});

test("plain, as before compression and tags: every file whole and untagged", async () => {
  const plain = await serve(dir, 0, null, { plain: true });
  try {
    const r = await new Promise((resolve, reject) => {
      http
        .get({ host: "127.0.0.1", port: plain.address().port, path: "/game.js", headers: { "Accept-Encoding": "br, gzip" } }, (res) => {
          const chunks = [];
          res.on("data", (c) => chunks.push(c));
          res.on("end", () => resolve({ headers: res.headers, body: Buffer.concat(chunks) }));
        })
        .on("error", reject);
    });
    assert.equal(r.headers["content-encoding"], undefined);
    assert.equal(r.headers.etag, undefined);
    assert.deepEqual(r.body, script);
  } finally {
    plain.close();
  }
});
