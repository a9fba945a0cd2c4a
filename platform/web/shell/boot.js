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
