#!/usr/bin/env node
// A small static server for the browser bundle:
//   node scripts/web-serve.js DIR [PORT] [--log] [--plain]
// Port 0 (the default) takes a free one. It listens on 127.0.0.1 only and prints the page's
// address on its first line, then serves until it is stopped. With --log it prints a line of
// JSON for each answer after that ({method, path, status, encoding, bytes}), which the tests
// and the bench count. --plain serves as the project's server did before compression and tags
// (every file whole, no ETag), for the bench's figures of an older bundle.
//
// web-build leaves FILE.br and FILE.gz beside each file: the best one the browser accepts is
// sent as it is, never compressed here. Every answer carries a strong ETag (one per encoding,
// since their bytes differ) and is revalidated on each use: the bundle's names carry no
// version, so a long-lived copy would outlive a new build.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const crypto = require("crypto");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".ttf": "font/ttf",
  ".woff2": "font/woff2",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".txt": "text/plain; charset=utf-8",
};
// Brotli first: it is the smaller of the two for every file of the bundle.
const encodings = [
  { name: "br", suffix: ".br" },
  { name: "gzip", suffix: ".gz" },
];

// The codings the request accepts, by its Accept-Encoding: a name with q=0 is refused, "*"
// stands for any coding not named. identity is always acceptable unless refused outright.
function accepted(header) {
  const q = new Map();
  for (const part of String(header || "").split(",")) {
    const [token, ...params] = part.trim().split(";");
    const name = token.trim().toLowerCase();
    if (!name) continue;
    let weight = 1;
    for (const p of params) {
      const m = p.trim().match(/^q=([0-9.]+)$/i);
      if (m) weight = Number(m[1]);
    }
    q.set(name, weight);
  }
  const weight = (name) => (q.has(name) ? q.get(name) : q.has("*") ? q.get("*") : name === "identity" ? 1 : 0);
  return { ok: (name) => weight(name) > 0 };
}

// If-None-Match matches by the weak comparison: W/"x" and "x" are the same tag.
function matches(ifNoneMatch, etag) {
  if (ifNoneMatch === undefined) return false;
  if (ifNoneMatch.trim() === "*") return true;
  const bare = (t) => t.trim().replace(/^W\//, "");
  return ifNoneMatch.split(",").some((t) => bare(t) === etag);
}

function readOrNull(file) {
  try {
    return fs.readFileSync(file);
  } catch (e) {
    return null;
  }
}

// The answer to one request, free of the socket, so that a test can ask it directly:
// { status, headers, body } with body null for a HEAD or a 304.
function answer(root, req, { plain = false } = {}) {
  const text = { "Content-Type": "text/plain; charset=utf-8" };
  if (req.method !== "GET" && req.method !== "HEAD") {
    return { status: 405, headers: { ...text, Allow: "GET, HEAD" }, body: Buffer.from("not allowed\n") };
  }
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  } catch (e) {
    return { status: 400, headers: text, body: Buffer.from("bad address\n") };
  }
  if (name.endsWith("/")) name += "index.html";
  const file = path.join(root, path.normalize(name));
  // The compressed copies are only ever sent for their file, never asked for by name.
  const own = encodings.some((e) => file.endsWith(e.suffix));
  let stat = null;
  try {
    stat = fs.statSync(file);
  } catch (e) {}
  if (!file.startsWith(root + path.sep)) return { status: 403, headers: text, body: Buffer.from("forbidden\n") };
  if (own || !stat || !stat.isFile()) return { status: 404, headers: text, body: Buffer.from("not found\n") };

  const accepts = plain ? { ok: (name) => name === "identity" } : accepted(req.headers["accept-encoding"]);
  let body = null, coding = null;
  for (const e of encodings) {
    if (!accepts.ok(e.name)) continue;
    body = readOrNull(file + e.suffix);
    if (body) {
      coding = e;
      break;
    }
  }
  if (!body) {
    // identity even where the request refuses it, as most servers do rather than a 406.
    body = readOrNull(file);
    if (!body) return { status: 404, headers: text, body: Buffer.from("not found\n") };
  }
  const hash = crypto.createHash("sha256").update(body).digest("base64url").slice(0, 22);
  const etag = '"' + hash + (coding ? "." + coding.name : "") + '"';
  const headers = {
    "Content-Type": types[path.extname(file).toLowerCase()] || "application/octet-stream",
    // Always asked again, and answered with a 304 while the tag still holds: a new build
    // shows on a reload; the service worker keeps the copy that works without the network.
    "Cache-Control": "no-cache",
    ETag: etag,
    Vary: "Accept-Encoding",
    "X-Content-Type-Options": "nosniff",
  };
  if (plain) delete headers.ETag;
  if (!plain && matches(req.headers["if-none-match"], etag)) {
    // What describes the body stays with the stored copy.
    delete headers["Content-Type"];
    return { status: 304, headers, body: null, coding };
  }
  if (coding) headers["Content-Encoding"] = coding.name;
  headers["Content-Length"] = String(body.length);
  return { status: 200, headers, body: req.method === "HEAD" ? null : body, coding };
}

function serve(root, port, log, options) {
  const server = http.createServer(function (req, res) {
    const a = answer(root, req, options);
    res.writeHead(a.status, a.headers);
    res.end(a.body || undefined);
    if (log) {
      log(
        JSON.stringify({
          method: req.method,
          path: req.url,
          status: a.status,
          encoding: a.coding ? a.coding.name : "identity",
          bytes: a.body ? a.body.length : 0,
        })
      );
    }
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

module.exports = { answer, serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const log = args.includes("--log");
  const plain = args.includes("--plain");
  const rest = args.filter((a) => !a.startsWith("--"));
  const root = path.resolve(rest[0] || "build/web");
  serve(root, Number(rest[1] || 0), log ? (line) => console.log(line) : null, { plain }).then((server) => {
    console.log("Geartrain: http://127.0.0.1:" + server.address().port + "/");
  });
}
