// The page's side of the game, put in front of the compiled module (--pre-js): the canvases the
// pictures are drawn on, the font, the storage, the network probe and the audio. The C++ side
// reaches it through EM_JS calls on GT.
var GT = (globalThis.GT = globalThis.GT || {});

// --- canvases ------------------------------------------------------------------------------
// 0 is the still canvas, 1 the transparent one over it (only as large as what changes), the
// others hold pictures. Where the browser can, the still canvas is drawn offscreen and handed to
// the page's canvas as a bitmap only when it changed: a 2D canvas on the page is copied to the
// screen whole every frame that any canvas changes, which cost most of each frame.
GT.canvases = [];
GT.spare = [];
// Device pixels to a CSS pixel at most: the pixels a frame hands over grow with its square.
GT.maxPixelRatio = 2;
GT.attachPage = function () {
  const page = document.getElementById("stage");
  // An engine without a 2D OffscreenCanvas or a bitmap renderer draws on the page's canvas.
  const offscreen = typeof OffscreenCanvas !== "undefined" && typeof ImageBitmapRenderingContext !== "undefined";
  const canvas = offscreen ? new OffscreenCanvas(1, 1) : null;
  const ctx = canvas && canvas.getContext("2d", { alpha: false });
  const shown = ctx && page.getContext("bitmaprenderer");
  if (shown) {
    GT.canvases[0] = { canvas: canvas, ctx: ctx, shown: shown };
  } else {
    GT.canvases[0] = { canvas: page, ctx: page.getContext("2d", { alpha: false }) };
  }
  const over = document.createElement("canvas");
  over.id = "over";
  over.setAttribute("aria-hidden", "true");
  over.style.cssText = "pointer-events: none; display: none";
  over.width = over.height = 0;
  page.insertAdjacentElement("afterend", over);
  GT.canvases[1] = { canvas: over, ctx: over.getContext("2d") };
  GT.page = page;
  GT.shownBytes = 0;
};
// The still canvas's pixels onto the page. Taking the bitmap empties the offscreen canvas, so
// it is drawn back at once: later frames draw only what changed over it.
GT.presentStill = function () {
  const still = GT.canvases[0];
  if (!still.shown) return;
  const bitmap = still.canvas.transferToImageBitmap();
  const g = still.ctx;
  g.save();
  g.setTransform(1, 0, 0, 1, 0, 0);
  g.globalAlpha = 1;
  g.globalCompositeOperation = "copy";
  g.drawImage(bitmap, 0, 0);
  g.restore();
  GT.shownBytes = bitmap.width * bitmap.height * 4;
  still.shown.transferFromImageBitmap(bitmap);
};
// The canvas over now covers (x, y, w, h) of the still one's pixels, all transparent.
GT.spanOver = function (x, y, w, h) {
  const over = GT.canvases[1].canvas;
  if (over.width === w && over.height === h) {
    GT.canvases[1].ctx.clearRect(0, 0, w, h);
  } else {
    over.width = w;
    over.height = h;
  }
  if (!w || !h) {
    over.style.display = "none";
    return;
  }
  const s = GT.cssPerPixel;
  over.style.display = "block";
  over.style.left = x * s[0] + "px";
  over.style.top = y * s[1] + "px";
  over.style.width = w * s[0] + "px";
  over.style.height = h * s[1] + "px";
};
// Every canvas's pixels, four bytes each, and the bitmap the page shows.
GT.canvasBytes = function () {
  let n = GT.shownBytes;
  for (const entry of GT.canvases) if (entry) n += entry.canvas.width * entry.canvas.height * 4;
  return n;
};
GT.newCanvas = function (w, h) {
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, w);
  canvas.height = Math.max(1, h);
  const entry = { canvas: canvas, ctx: canvas.getContext("2d") };
  const id = GT.spare.length ? GT.spare.pop() : Math.max(2, GT.canvases.length);
  GT.canvases[id] = entry;
  return id;
};
GT.freeCanvas = function (id) {
  const entry = GT.canvases[id];
  if (id <= 1 || !entry) return;
  // A canvas let go keeps its memory until collected; an empty one gives it back at once.
  entry.canvas.width = entry.canvas.height = 0;
  GT.canvases[id] = null;
  GT.spare.push(id);
};
GT.rgba = function (r, g, b, a) {
  const c = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
  return "rgba(" + c(r) + "," + c(g) + "," + c(b) + "," + Math.min(1, Math.max(0, a)) + ")";
};
// A paint laid out in doubles from HEAPF64[i]; see canvas_painter.cpp.
GT.style = function (i, stroke) {
  const p = HEAPF64;
  const g = GT.c;
  let style;
  if (p[i] === 0) {
    style = GT.rgba(p[i + 1], p[i + 2], p[i + 3], p[i + 4]);
  } else {
    style =
      p[i] === 1
        ? g.createLinearGradient(p[i + 5], p[i + 6], p[i + 8], p[i + 9])
        : g.createRadialGradient(p[i + 5], p[i + 6], p[i + 7], p[i + 8], p[i + 9], p[i + 10]);
    for (let k = 0, n = p[i + 11]; k < n; ++k) {
      const s = i + 12 + 5 * k;
      style.addColorStop(Math.min(1, Math.max(0, p[s])), GT.rgba(p[s + 1], p[s + 2], p[s + 3], p[s + 4]));
    }
  }
  if (stroke) g.strokeStyle = style;
  else g.fillStyle = style;
};

// --- text ------------------------------------------------------------------------------------
GT.fontFamily = "Comfortaa";
GT.capHeights = new Map();
// mode 0 measures, 1 fills, 2 strokes. `y` is the middle of the capital letters, as on the
// desktop, so the baseline lies half a capital's height below it.
GT.text = function (s, x, y, size, bold, align, mode, width) {
  const g = GT.c;
  const font = (bold ? "bold " : "") + size + "px " + GT.fontFamily;
  g.font = font;
  const advance = g.measureText(s).width;
  if (mode === 0) return advance;
  let cap = GT.capHeights.get(font);
  if (cap === undefined) {
    cap = g.measureText("H").actualBoundingBoxAscent;
    GT.capHeights.set(font, cap);
  }
  const left = align === 1 ? x - advance / 2 : align === 2 ? x - advance : x;
  g.textAlign = "left";
  g.textBaseline = "alphabetic";
  if (mode === 1) {
    g.fillText(s, left, y + cap / 2);
  } else {
    g.lineWidth = width;
    g.lineJoin = "round";
    g.strokeText(s, left, y + cap / 2);
  }
  g.beginPath();
  return advance;
};
// The font is in the bundle; nothing is drawn before both weights are in.
GT.fontsReady = Promise.all(
  [
    ["Comfortaa-Regular.woff2", "400"],
    ["Comfortaa-Bold.woff2", "700"],
  ].map(function (f) {
    return new FontFace(GT.fontFamily, "url(" + f[0] + ")", { weight: f[1] }).load().then(function (face) {
      document.fonts.add(face);
    });
  })
);
Module["preRun"] = (Module["preRun"] || []).concat([
  function () {
    addRunDependency("gt-fonts");
    GT.fontsReady.then(
      function () {
        removeRunDependency("gt-fonts");
      },
      function (e) {
        console.warn("Geartrain: the font did not load (" + e + "); the text falls back to another");
        GT.fontFamily = "sans-serif";
        removeRunDependency("gt-fonts");
      }
    );
  },
]);

// --- the page --------------------------------------------------------------------------------
// News for a game that may be asleep, asking for no frames: it takes a frame to look.
GT.wake = function () {
  if (typeof Module !== "undefined" && Module["calledRun"] && Module["_gt_wake"]) Module["_gt_wake"]();
};
window.addEventListener("resize", function () {
  GT.wake();
});
GT.frameTimes = [];
GT.firstFrameMs = 0;
GT.viewSize = function (out) {
  const ratio = Math.min(window.devicePixelRatio || 1, GT.maxPixelRatio);
  const w = Math.max(1, Math.round(window.innerWidth * ratio));
  const h = Math.max(1, Math.round(window.innerHeight * ratio));
  for (const canvas of [GT.canvases[0].canvas, GT.page]) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  GT.cssPerPixel = [window.innerWidth / w, window.innerHeight / h];
  HEAP32[(out >> 2) + 0] = w;
  HEAP32[(out >> 2) + 1] = h;
  HEAPF64[(out + 8) >> 3] = ratio;
};

// The card over the stage that asks a phone held sideways to turn upright.
GT.turnCard = function (shown) {
  const card = document.getElementById("turn");
  if (card) card.hidden = !shown;
};

// --- storage ---------------------------------------------------------------------------------
// Each call answers [ok, text]: a blocked storage (private mode, a page on file://) throws on
// any use, a full one on setItem.
GT.storage = function (op, key, value) {
  try {
    const s = window.localStorage;
    if (op === 0) {
      const v = s.getItem(key);
      return v === null ? [1, null] : [1, v];
    }
    if (op === 3) {
      const keys = [];
      for (let k = 0; k < s.length; ++k) {
        const name = s.key(k);
        if (name !== null && name.startsWith(key)) keys.push(name);
      }
      return [1, keys.join("\n")];
    }
    if (op === 1) s.setItem(key, value);
    else s.removeItem(key);
    return [1, ""];
  } catch (e) {
    return [0, String((e && e.name) || e) + (e && e.message ? ": " + e.message : "")];
  }
};
// Another tab wrote the progress (or cleared the storage): counted here, taken in by the game at
// its next frame.
GT.storageChanges = 0;
window.addEventListener("storage", function (e) {
  if (e.key === null || e.key === "zynhutei88") {
    GT.storageChanges++;
    GT.wake();
  }
});
GT.heapString = function (s) {
  const n = lengthBytesUTF8(s) + 1;
  const p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
};

// --- connectivity ----------------------------------------------------------------------------
// -1 until the first answer, then 0 or 1. The browser's offline event is believed at once; its
// online event only once a probe gets through. Only started for an address: without one the game
// plays offline and hears none of this. `asked` counts the player's retries; `answered` is the
// last retry a finished probe began after, so the game knows its check is over.
GT.net = { state: -1, url: "", timer: 0, busy: false, asked: 0, answered: 0 };
GT.netProbe = function () {
  const net = GT.net;
  if (net.busy) return;
  const ask = net.asked;
  const was = net.state;
  if (!navigator.onLine) {
    const news = net.state !== 0 || net.answered !== ask;
    net.state = 0;
    net.answered = ask;
    if (news) GT.wake();
    return;
  }
  net.busy = true;
  const abort = new AbortController();
  const timeout = setTimeout(function () {
    abort.abort();
  }, 4000);
  // HEAD, uncached and opaque: any answer at all, even a refusal, means the network is there.
  fetch(net.url, { method: "HEAD", cache: "no-store", mode: "no-cors", signal: abort.signal }).then(
    function () {
      net.state = navigator.onLine ? 1 : 0;
    },
    function () {
      net.state = 0;
    }
  ).finally(function () {
    clearTimeout(timeout);
    net.busy = false;
    const news = net.state !== was || net.answered !== ask;
    net.answered = ask;
    if (news) GT.wake();
    // A retry asked while this probe ran gets a probe of its own.
    if (net.asked > ask) GT.netProbe();
  });
};
GT.netRetry = function () {
  GT.net.asked += 1;
  GT.netProbe();
};
GT.netStart = function (url) {
  const net = GT.net;
  if (!url) return;
  net.url = url;
  window.addEventListener("offline", function () {
    net.state = 0;
    GT.wake();
  });
  window.addEventListener("online", GT.netProbe);
  net.timer = setInterval(GT.netProbe, 3000);
  GT.netProbe();
};

// --- sound -----------------------------------------------------------------------------------
// The samples are made by the same synthesiser as the desktop's, in a worker of their own
// (sound-worker.js), so the first frame does not wait for the tune.
GT.audio = { ctx: null, master: null, volume: 1, buffers: {}, tune: null, tuneStart: 0, hidden: false };
GT.audioUnlock = function () {
  const a = GT.audio;
  if (!a.ctx) {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    a.ctx = new Context();
    a.master = a.ctx.createGain();
    a.master.gain.value = a.volume;
    a.master.connect(a.ctx.destination);
    // A tune waits for the context to run.
    a.ctx.addEventListener("statechange", GT.wake);
  }
  if (a.ctx.state !== "running" && !a.hidden) a.ctx.resume();
};
["pointerdown", "touchend", "mousedown", "keydown"].forEach(function (name) {
  window.addEventListener(name, GT.audioUnlock, { capture: true, passive: true });
});
GT.audioRunning = function () {
  const a = GT.audio;
  return !!a.ctx && a.ctx.state === "running";
};
GT.audioVolume = function (v) {
  const a = GT.audio;
  a.volume = v;
  if (a.master) a.master.gain.value = v;
};
GT.audioBuffer = function (name) {
  const a = GT.audio;
  const b = a.buffers[name];
  if (!b) return null;
  if (!(b instanceof AudioBuffer)) {
    const buffer = new AudioBuffer({ length: Math.max(1, b.samples.length), sampleRate: b.rate, numberOfChannels: 1 });
    buffer.copyToChannel(b.samples, 0);
    a.buffers[name] = buffer;
    return buffer;
  }
  return b;
};
GT.audioEffect = function (name) {
  const a = GT.audio;
  const buffer = GT.audioRunning() ? GT.audioBuffer(name) : null;
  if (!buffer) return;
  const source = a.ctx.createBufferSource();
  source.buffer = buffer;
  source.connect(a.master);
  source.start();
};
// 1 when the tune started (or already plays), 0 while it cannot yet.
GT.audioTuneStart = function () {
  const a = GT.audio;
  if (a.tune) return 1;
  const buffer = GT.audioRunning() ? GT.audioBuffer("MainSound") : null;
  if (!buffer) return 0;
  a.tune = a.ctx.createBufferSource();
  a.tune.buffer = buffer;
  a.tune.loop = true;
  a.tune.connect(a.master);
  a.tuneStart = a.ctx.currentTime;
  a.tune.start();
  return 1;
};
GT.audioTuneStop = function () {
  const a = GT.audio;
  if (!a.tune) return;
  a.tune.stop();
  a.tune.disconnect();
  a.tune = null;
};
// Milliseconds until the playing tune next goes past its loop point; -1 for no tune.
GT.audioNextPassMs = function () {
  const a = GT.audio;
  if (!a.tune) return -1;
  const d = a.tune.buffer.duration;
  const played = a.ctx.currentTime - a.tuneStart;
  return Math.max(0, (Math.floor(played / d) + 1) * d - played) * 1000;
};
// How often the playing tune has gone past its loop point.
GT.audioTunePasses = function () {
  const a = GT.audio;
  if (!a.tune) return 0;
  return Math.floor((a.ctx.currentTime - a.tuneStart) / a.tune.buffer.duration);
};
GT.audioHide = function (hidden) {
  const a = GT.audio;
  a.hidden = hidden;
  if (!a.ctx) return;
  if (hidden) a.ctx.suspend();
  else a.ctx.resume();
};
GT.audioWorker = function () {
  if (typeof Worker === "undefined") return;
  const worker = new Worker("sound-worker.js");
  worker.onmessage = function (e) {
    GT.audio.buffers[e.data.name] = { rate: e.data.rate, samples: e.data.samples };
    GT.wake();
  };
  worker.onerror = function (e) {
    console.warn("Geartrain: the sounds could not be made (" + e.message + "); playing silent");
  };
};
