// Runs in the bridge's own script world of the application's top frame, where the page's scripts cannot
// reach the native message handler. It carries each call of the page to the handler and its envelope back,
// as text in document events: a frame of another origin cannot dispatch events on this document.
(() => {
  if (window.top !== window || location.protocol !== "kestrow:") return;
  document.addEventListener("kestrow:call", async (event) => {
    if (typeof event.detail !== "string") return;
    let id;
    try {
      id = JSON.parse(event.detail).id;
    } catch {
      return;
    }
    let envelope;
    try {
      envelope = await window.webkit.messageHandlers.kestrow.postMessage(event.detail);
    } catch (error) {
      envelope = JSON.stringify({ ok: false, error: String((error && error.message) || error) });
    }
    // "<id> <envelope>": the envelope can be megabytes of terminal output, so it is not escaped a second time.
    document.dispatchEvent(new CustomEvent("kestrow:reply", { detail: `${id} ${envelope}` }));
  });
})();
