// Before the game: no context menu on a long press, and, once the first frame is drawn, the
// icons and the service worker that keeps the bundle for the next visit. Both wait for that
// frame so that on a slow link nothing competes with what the first frame needs.
document.addEventListener("contextmenu", function (e) {
  e.preventDefault();
});

(function () {
  const GT = (globalThis.GT = globalThis.GT || {});
  function icons() {
    document.getElementById("icon").href = "icon-192.png";
    const touch = document.createElement("link");
    touch.rel = "apple-touch-icon";
    touch.href = "icon-192.png";
    document.head.appendChild(touch);
  }
  // The worker's install fetches the icons with the rest; the page names them once it has.
  // It is registered once the sound worker has its files too (its first sound is made, see
  // glue.js), or after ten seconds without: a file the page is still fetching would be
  // fetched a second time by the install.
  function afterFirstFrame() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return icons();
    const since = performance.now();
    (function register() {
      const sounds = GT.audio && Object.keys(GT.audio.buffers).length > 0;
      if (!sounds && typeof Worker !== "undefined" && performance.now() - since < 10000) {
        setTimeout(register, 200);
        return;
      }
      // Offline the worker's script cannot come: it is asked for when the network is back.
      if (!navigator.onLine) {
        window.addEventListener("online", register, { once: true });
        return;
      }
      navigator.serviceWorker.register("sw.js").catch(function (e) {
        console.warn("Geartrain: no offline copy of the game (" + e + ")");
      });
      // Named once the worker is in charge of the page, so the icon comes from its cache.
      if (navigator.serviceWorker.controller) icons();
      else navigator.serviceWorker.addEventListener("controllerchange", icons, { once: true });
    })();
  }
  // The game sets GT.firstFrameMs when its first frame is drawn (main.cpp); watching the
  // property needs no hook in the game's code.
  let first = 0;
  Object.defineProperty(GT, "firstFrameMs", {
    configurable: true,
    enumerable: true,
    get: function () {
      return first;
    },
    set: function (ms) {
      const was = first;
      first = ms;
      if (!was && ms > 0) setTimeout(afterFirstFrame, 0);
    },
  });
})();

// The first uncaught errors, refused promises and console errors of this page, in the page
// itself: the browser tests read them in every engine, WebKit's driver among them, which reports
// none. A page that errs every frame keeps only the first few.
(function () {
  const errors = [];
  const keep = function (text) {
    if (errors.length < 50) errors.push(text);
  };
  window.GT = window.GT || {};
  window.GT.pageErrors = errors;
  window.addEventListener("error", function (e) {
    keep(String(e.error || e.message));
  });
  window.addEventListener("unhandledrejection", function (e) {
    keep("unhandled rejection: " + String(e.reason));
  });
  const consoleError = console.error;
  console.error = function () {
    keep(Array.prototype.map.call(arguments, String).join(" "));
    return consoleError.apply(console, arguments);
  };
})();
