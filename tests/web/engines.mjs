// The three browser engines that phones use, each behind the same small adapter, so that a test
// says once what the game must do and runs it in each:
//   chromium  Debian's chromium through playwright-core, touch through the dev-tools protocol
//   firefox   firefox-esr through puppeteer-core over WebDriver BiDi, touch through BiDi's input
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver and selenium-webdriver, under an Xvfb
//             of its own at GDK_SCALE=3, played with the mouse (its driver has no touch)
// Firefox and WebKit play their sound into a PulseAudio of their own with only a null sink.
// An engine's start() gives an environment whose open(url) gives a game: { engine, input, page,
// tapAt(x, y), slide(points), reload(), offline(), errors(), close() }. Its page answers
// evaluate(fn, arg), waitForTimeout(ms), waitForFunction(fn, arg, { timeout }) and
// viewportSize() as playwright's does, so support.mjs's probe, state, waitForClip, tap, drag,
// toLevelOne and winLevelOne drive every engine alike. Every position is in CSS pixels.
import { spawn, execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { phone, launchChromium } from "./support.mjs";

const require = createRequire(import.meta.url);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Rejects when `promise` takes longer than `ms`: no engine may hang the suite.
function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(what + " took longer than " + ms + " ms")), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

function which(name) {
  try {
    return execFileSync("sh", ["-c", "command -v " + name], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
}

// The playwright-like page over an engine's own evaluate.
function pageOver(evaluate, viewport) {
  const page = {
    evaluate,
    waitForTimeout: sleep,
    viewportSize: () => viewport,
    async waitForFunction(fn, arg, { timeout = 15000 } = {}) {
      const until = Date.now() + timeout;
      for (;;) {
        if (await evaluate(fn, arg)) return;
        if (Date.now() > until) throw new Error("waitForFunction timed out after " + timeout + " ms: " + fn);
        await sleep(100);
      }
    },
  };
  return page;
}

// What the page itself kept of its errors (boot.js): read before every load that would lose it.
const pageErrors = () => (globalThis.GT && GT.pageErrors ? GT.pageErrors.slice() : []);

// The helper processes of one environment and their folder. Each process leads a group of its
// own, so that stop() ends it with whatever it started (WebKitWebDriver's MiniBrowser and its
// web processes), and so does this process's end, should a test leave without stop() or the run
// be interrupted (the groups hear no Ctrl-C of their own).
const live = new Set();
const stopAll = () => {
  for (const helpers of live) helpers.stop();
};
process.on("exit", stopAll);
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.once(signal, () => {
    stopAll();
    process.kill(process.pid, signal);
  });
}

class Helpers {
  constructor() {
    this.children = [];
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), "geartrain-engine-"));
    live.add(this);
  }
  spawn(program, args, options) {
    const child = spawn(program, args, { ...options, detached: true });
    child.on("error", () => {});
    this.children.push(child);
    return child;
  }
  stop() {
    for (const child of this.children.reverse()) {
      try {
        if (child.pid) process.kill(-child.pid, "SIGKILL");
      } catch {}
    }
    this.children = [];
    fs.rmSync(this.dir, { recursive: true, force: true });
    live.delete(this);
  }
}

// A PulseAudio of our own with only a null sink. Firefox's sound stays suspended with no device
// to play on; WebKit's runs without one too, but into this sink rather than into whatever the
// machine has.
async function startPulse(helpers) {
  const socket = path.join(helpers.dir, "pulse-native");
  const env = { ...process.env, HOME: helpers.dir, XDG_RUNTIME_DIR: helpers.dir };
  const pulse = helpers.spawn(
    "pulseaudio",
    ["-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
     "-L", "module-null-sink sink_name=quiet", "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket],
    { stdio: ["ignore", "ignore", "pipe"], env }
  );
  let said = "";
  pulse.stderr.on("data", (d) => (said += d));
  const until = Date.now() + 10000;
  while (!fs.existsSync(socket)) {
    if (pulse.exitCode !== null) throw new Error("pulseaudio stopped: " + said);
    if (Date.now() > until) throw new Error("pulseaudio did not start: " + said);
    await sleep(50);
  }
  return "unix:" + socket;
}

// --- chromium ----------------------------------------------------------------------------------
async function chromium() {
  const browser = await within(30000, "chromium's start", launchChromium());
  return {
    async open(url) {
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      const errors = [];
      page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
      page.on("pageerror", (e) => errors.push(String(e)));
      const touch = await context.newCDPSession(page);
      const send = (type, points) => touch.send("Input.dispatchTouchEvent", { type, touchPoints: points });
      await page.goto(url);
      return {
        engine: "chromium",
        input: "touch",
        page,
        tapAt: (x, y) => page.touchscreen.tap(x, y),
        async slide(points) {
          const [first, ...rest] = points;
          await send("touchStart", [{ ...first, id: 1 }]);
          for (const p of rest) {
            await send("touchMove", [{ ...p, id: 1 }]);
            await sleep(16);
          }
          await send("touchEnd", []);
        },
        reload: () => page.reload(),
        offline: () => context.setOffline(true),
        errors: async () => errors,
        close: () => context.close(),
      };
    },
    stop: () => browser.close(),
  };
}

// --- firefox -----------------------------------------------------------------------------------
// Debian's /usr/bin/firefox-esr is a link to the program itself in its library folder.
function firefoxPath() {
  if (process.env.GEARTRAIN_FIREFOX) return process.env.GEARTRAIN_FIREFOX;
  const found = which("firefox-esr") || which("firefox");
  return found ? fs.realpathSync(found) : "/usr/lib/firefox-esr/firefox-esr";
}

async function firefox() {
  const puppeteer = require("puppeteer-core");
  const helpers = new Helpers();
  let browser;
  try {
    const env = { ...process.env, PULSE_SERVER: await startPulse(helpers) };
    browser = await within(
      60000,
      "firefox's start",
      puppeteer.launch({ browser: "firefox", executablePath: firefoxPath(), headless: true, protocolTimeout: 30000, env })
    );
  } catch (e) {
    helpers.stop();
    throw e;
  }
  return {
    async open(url) {
      // A context of its own: its own storage, its own service workers.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const errors = [];
      page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
      page.on("pageerror", (e) => errors.push(String(e)));
      const { width, height } = phone.viewport;
      await page.setViewport({ width, height, deviceScaleFactor: phone.deviceScaleFactor, hasTouch: true, isMobile: true });
      await page.goto(url);
      return {
        engine: "firefox",
        input: "touch",
        page: pageOver((fn, arg) => page.evaluate(fn, arg), phone.viewport),
        tapAt: (x, y) => page.touchscreen.tap(x, y),
        async slide(points) {
          const [first, ...rest] = points;
          await page.touchscreen.touchStart(first.x, first.y);
          for (const p of rest) {
            await page.touchscreen.touchMove(p.x, p.y);
            await sleep(16);
          }
          await page.touchscreen.touchEnd();
        },
        reload: () => page.reload(),
        offline: () => page.setOfflineMode(true),
        errors: async () => errors,
        close: () => context.close(),
      };
    },
    async stop() {
      const program = browser.process();
      await within(20000, "firefox's end", browser.close()).catch(() => {});
      if (program && program.exitCode === null) program.kill("SIGKILL");
      helpers.stop();
    },
  };
}

// --- webkit ------------------------------------------------------------------------------------
const webkitFolders = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1", "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1", "/usr/lib/webkit2gtk-4.1"];

function miniBrowserPath() {
  if (process.env.GEARTRAIN_MINIBROWSER) return process.env.GEARTRAIN_MINIBROWSER;
  for (const dir of webkitFolders) {
    if (fs.existsSync(path.join(dir, "MiniBrowser"))) return path.join(dir, "MiniBrowser");
  }
  throw new Error("no MiniBrowser: scripts/deps.sh web installs libwebkit2gtk-4.1-0");
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Xvfb picks a free display itself and writes its number to the pipe it is given (-displayfd).
async function startXvfb(helpers) {
  const x = helpers.spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x2800x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let said = "";
  x.stderr.on("data", (d) => (said += d));
  const display = await within(
    10000,
    "Xvfb's start",
    new Promise((resolve, reject) => {
      x.stdio[3].on("data", (d) => resolve(":" + String(d).trim()));
      x.once("exit", (code) => reject(new Error("Xvfb stopped (" + code + "): " + said)));
    })
  );
  return display;
}

async function waitForDriver(port, child) {
  const until = Date.now() + 10000;
  for (;;) {
    if (child.exitCode !== null) throw new Error("WebKitWebDriver stopped (" + child.exitCode + ")");
    try {
      const r = await fetch("http://127.0.0.1:" + port + "/status");
      if (r.ok) return;
    } catch {}
    if (Date.now() > until) throw new Error("WebKitWebDriver did not answer");
    await sleep(100);
  }
}

async function webkit() {
  const { Builder, Capabilities } = require("selenium-webdriver");
  const helpers = new Helpers();
  try {
    const display = await startXvfb(helpers);
    const pulse = await startPulse(helpers);
    const port = await freePort();
    const env = { ...process.env, DISPLAY: display, GDK_SCALE: "3", PULSE_SERVER: pulse, HOME: helpers.dir };
    const driver = helpers.spawn("WebKitWebDriver", ["--port=" + port], { stdio: "ignore", env });
    await waitForDriver(port, driver);
    const binary = miniBrowserPath();
    return {
      async open(url) {
        // A session is a MiniBrowser of its own, with storage of its own.
        const caps = new Capabilities({
          browserName: "MiniBrowser",
          "webkitgtk:browserOptions": { binary, args: ["--automation"] },
        });
        const d = await within(30000, "MiniBrowser's start", new Builder().usingServer("http://127.0.0.1:" + port).withCapabilities(caps).build());
        await d.manage().setTimeouts({ script: 20000, pageLoad: 20000 });
        // Every call is asynchronous in the page, so a function that answers a promise waits for it.
        const evaluate = (fn, arg) =>
          d.executeAsyncScript(
            `const done = arguments[arguments.length - 1];
             Promise.resolve().then(() => (${fn})(arguments[0])).then(
               (v) => done({ v: v === undefined ? null : v }), (e) => done({ e: String(e) }));`,
            arg === undefined ? null : arg
          ).then((r) => {
            if (r.e !== undefined) throw new Error(r.e);
            return r.v;
          });
        // The window's bar takes part of its height, and its buttons keep it some 450 wide: the
        // page gets the phone's height and the narrowest width the window allows.
        const want = phone.viewport;
        const inner = () => d.executeScript("return [innerWidth, innerHeight, outerHeight]");
        await d.manage().window().setRect({ x: 0, y: 0, width: want.width, height: want.height });
        const [, innerH, outerH] = await inner();
        await d.manage().window().setRect({ width: want.width, height: want.height + (outerH - innerH) });
        const [width, height] = await inner();
        const viewport = { width, height };
        // Those of the pages already left, then the current page's.
        const errors = [];
        let closed = false;
        await d.get(url);
        // WebKitGTK's driver makes a touch pointer a mouse (the page sees pointerType "mouse" and
        // no touch events): the player's closest real input here is the mouse.
        const actions = () => d.actions({ async: true });
        const at = (p) => ({ x: Math.round(p.x), y: Math.round(p.y), origin: "viewport" });
        return {
          engine: "webkit",
          input: "mouse",
          page: pageOver(evaluate, viewport),
          tapAt: (x, y) => actions().move({ ...at({ x, y }), duration: 0 }).press().release().perform(),
          async slide(points) {
            const [first, ...rest] = points;
            let a = actions().move({ ...at(first), duration: 0 }).press();
            for (const p of rest) a = a.move({ ...at(p), duration: 16 });
            await a.release().perform();
          },
          async reload() {
            errors.push(...(await evaluate(pageErrors)));
            await d.navigate().refresh();
          },
          // WebDriver has no offline switch: the caller stops the server instead.
          offline: async () => {},
          errors: async () => (closed ? errors : errors.concat(await evaluate(pageErrors))),
          async close() {
            if (closed) return;
            closed = true;
            await within(20000, "MiniBrowser's end", d.quit()).catch(() => {});
          },
        };
      },
      stop: () => helpers.stop(),
    };
  } catch (e) {
    helpers.stop();
    throw e;
  }
}

// GEARTRAIN_ENGINES=firefox,webkit runs only those.
const chosen = (process.env.GEARTRAIN_ENGINES || "").split(",").filter(Boolean);
export const engines = [
  { name: "chromium", start: chromium },
  { name: "firefox", start: firefox },
  { name: "webkit", start: webkit },
].filter((e) => chosen.length === 0 || chosen.includes(e.name));
