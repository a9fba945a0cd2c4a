// Before the game: no context menu on a long press, and the service worker that keeps the
// bundle for the next visit, once the page is up.
document.addEventListener("contextmenu", function (e) {
  e.preventDefault();
});
if ("serviceWorker" in navigator && window.isSecureContext) {
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("Geartrain: no offline copy of the game (" + e + ")");
    });
  });
}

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
