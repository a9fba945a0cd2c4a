// The bundle's font is cut to the characters the game draws (scripts/font-chars.py): every
// character of every string in the game's sources, and every character the page is asked to
// draw in play, must still be in both weights wherever the whole font has it. A character
// missing would be drawn in another font, in the browser only.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { start, openGame, root, tap, toLevelOne, winLevelOne, waitForClip, waitForFrame } from "./support.mjs";

const whole = "/usr/share/fonts/truetype/comfortaa";
const weights = ["Regular", "Bold"];

// The characters a font maps, read by Debian's fontTools (web-build cuts the font with it).
function mapped(file) {
  const script = "import sys, json\nfrom fontTools.ttLib import TTFont\nprint(json.dumps(sorted(TTFont(sys.argv[1]).getBestCmap())))";
  return new Set(JSON.parse(execFileSync("/usr/bin/python3", ["-c", script, file], { encoding: "utf8" })));
}

// The string and character literals of a C++ file, their escapes decoded (\u, \U, \x as
// UTF-8 bytes, the one-letter ones); comments are skipped, so this reads only what the code
// can hand to a painter.
function literals(source) {
  const out = [];
  let i = 0;
  const n = source.length;
  while (i < n) {
    const c = source[i];
    if (c === "/" && source[i + 1] === "/") {
      while (i < n && source[i] !== "\n") ++i;
    } else if (c === "/" && source[i + 1] === "*") {
      i = source.indexOf("*/", i + 2);
      i = i < 0 ? n : i + 2;
    } else if (c === '"' || (c === "'" && !/[0-9A-Za-z_]/.test(source[i - 1] || ""))) {
      if (c === '"' && source[i - 1] === "R") {
        const open = source.indexOf("(", i);
        const close = source.indexOf(")" + source.slice(i + 1, open) + '"', open);
        out.push(source.slice(open + 1, close));
        i = close + open - i + 1;
        continue;
      }
      const bytes = [];
      const text = (s) => bytes.push(...Buffer.from(s, "utf8"));
      for (++i; i < n && source[i] !== c; ++i) {
        if (source[i] !== "\\") {
          text(source[i]);
          continue;
        }
        const e = source[++i];
        let m;
        if ((m = /^u([0-9a-fA-F]{4})|^U([0-9a-fA-F]{8})/.exec(source.slice(i)))) {
          text(String.fromCodePoint(parseInt(m[1] || m[2], 16)));
          i += m[0].length - 1;
        } else if ((m = /^x([0-9a-fA-F]{1,2})/.exec(source.slice(i)))) {
          bytes.push(parseInt(m[1], 16));
          i += m[0].length - 1;
        } else {
          text({ n: "\n", t: "\t", 0: "\0" }[e] ?? e);
        }
      }
      out.push(Buffer.from(bytes).toString("utf8"));
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

// Where the game's drawn text is written: the data files whole, and the strings of the code.
function sourceCharacters() {
  const seen = new Map();
  const note = (text, where) => {
    for (const ch of text) if (ch.codePointAt(0) >= 0x20 && !seen.has(ch)) seen.set(ch, where);
  };
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const f = path.join(dir, e.name);
      if (e.isDirectory()) walk(f);
      else if (/\.txt$/.test(e.name)) note(fs.readFileSync(f, "utf8"), path.relative(root, f));
      else if (/\.(cpp|h)$/.test(e.name)) {
        for (const s of literals(fs.readFileSync(f, "utf8"))) note(s, path.relative(root, f));
      }
    }
  };
  for (const d of ["content", "art", "game", "core", "services", "platform/adverts", "platform/common"]) walk(path.join(root, d));
  return seen;
}

const show = (ch) => JSON.stringify(ch) + " U+" + ch.codePointAt(0).toString(16).toUpperCase().padStart(4, "0");

function missing(chars, font, full) {
  return [...chars].filter((ch) => full.has(ch.codePointAt(0)) && !font.has(ch.codePointAt(0)));
}

let fonts;
before(() => {
  fonts = weights.map((w) => ({
    weight: w,
    cut: mapped(path.join(root, "build/web/Comfortaa-" + w + ".woff2")),
    full: mapped(path.join(whole, "Comfortaa-" + w + ".ttf")),
  }));
});

test("the literals reader decodes what the sources write", () => {
  const cases = [
    ['f("Next \\u203A");', ["Next \u203A"]],
    ['a = "\\xE2\\x80\\xA6" "x\\"y";', ["\u2026", 'x"y']],
    ["c = '%'; n = 1'000; // it's \"not\" drawn", ["%"]],
    ['/* "no" */ s = R"(a "b")";', ['a "b"']],
    ['"\\U0001F600\\n"', ["\u{1F600}\n"]],
  ];
  for (const [source, want] of cases) assert.deepEqual(literals(source), want, source);
});

test("every character of the game's strings is in the cut font", () => {
  const chars = sourceCharacters();
  // The reader found the strings at all: the story's arrows and the results' dash are drawn.
  for (const ch of ["\u203A", "\u2014", "\u2026", "Q", "7"]) assert.ok(chars.has(ch), show(ch) + " among the strings");
  for (const f of fonts) {
    const lost = missing(chars.keys(), f.cut, f.full);
    assert.deepEqual(lost.map((ch) => show(ch) + " (" + chars.get(ch) + ")"), [], f.weight);
  }
});

let env;
before(async () => (env = await start()));
after(async () => env && (await env.stop()));

test("every character drawn in play is in the cut font", async () => {
  const game = await openGame(env);
  // Every string the game hands the canvas from here on, until the page is left.
  const watch = () =>
    game.page.evaluate(() => {
      GT.drawn = new Set();
      const text = GT.text;
      GT.text = function (s) {
        GT.drawn.add(s);
        return text.apply(this, arguments);
      };
    });
  const drawn = new Set();
  const take = async () => {
    for (const ch of await game.page.evaluate(() => [...GT.drawn].join(""))) drawn.add(ch);
  };
  await watch();
  await tap(game, "mainMenu_mc/options_btn");
  await waitForClip(game.page, "options_mc/music_mc");
  await take();
  await game.page.reload();
  await waitForFrame(game.page);
  await watch();
  await toLevelOne(game);
  await winLevelOne(game);
  await game.page.waitForTimeout(1000);
  await take();
  assert.ok(drawn.size > 30, "the game drew its text through GT.text");
  for (const f of fonts) assert.deepEqual(missing(drawn, f.cut, f.full).map(show), [], f.weight);
  assert.deepEqual(game.errors, []);
  await game.context.close();
});
