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

// Every uncaught error, refused promise and console error of this page, in the page itself: the
// browser tests read it in every engine, WebKit's driver among them, which reports none of them.
(function () {
  const errors = [];
  window.GT = window.GT || {};
  window.GT.pageErrors = errors;
  window.addEventListener("error", function (e) {
    errors.push(String(e.error || e.message));
  });
  window.addEventListener("unhandledrejection", function (e) {
    errors.push("unhandled rejection: " + String(e.reason));
  });
  const consoleError = console.error;
  console.error = function () {
    errors.push(Array.prototype.map.call(arguments, String).join(" "));
    return consoleError.apply(console, arguments);
  };
})();
