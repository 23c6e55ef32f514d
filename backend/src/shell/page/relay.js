// Runs in the bridge's own script world of the application's top frame, where the page's scripts cannot
// reach the native message handler. It carries each call of the page to the handler and its envelope back,
// as text in document events: a frame of another origin cannot dispatch events on this document.
(() => {
  if (window.top !== window || location.protocol !== "kestrow:") return;
  const post = (message) => window.webkit.messageHandlers.kestrow.postMessage(message);
  // A longer call goes in pieces of this many code units, each posted once the shell has taken the one
  // before: no single message holds the window's thread (or this page) for long, and other calls and the
  // page's input go between them.
  const pieceLength = 1 << 20;
  let nextLongCall = 1;
  // From its pagehide on, the page is going (reloaded, left for another, or closed with its window): it
  // never gets the answer to a first piece, so the calls it sends as it goes (its last saves) are posted
  // whole. Added at document start, this listener runs before any of the page's own.
  let leaving = false;
  window.addEventListener("pagehide", () => {
    leaving = true;
  });

  async function postInPieces(text) {
    const call = nextLongCall++;
    for (let at = 0; ; ) {
      let end = Math.min(at + pieceLength, text.length);
      // Never between the two halves of a surrogate pair: each piece becomes UTF-8 on its own.
      const unit = text.charCodeAt(end - 1);
      if (end < text.length && unit >= 0xd800 && unit <= 0xdbff) end--;
      const last = end === text.length;
      const envelope = await post({ call, text: text.slice(at, end), last });
      if (last) return envelope;
      at = end;
    }
  }

  // A long answer (over two pieces) is kept by the shell, which answers {"answer":HANDLE,"pieces":COUNT} in its
  // place (an envelope begins {"ok":, a text answer with T); its pieces are taken one message at a time, so
  // that no message holds the window's thread for long and other calls' answers go between them.
  const keptAnswer = /^\{"answer":(\d{1,16}),"pieces":(\d{1,16})\}$/;

  async function takeKept(reply) {
    const kept = typeof reply === "string" && reply.length < 64 && keptAnswer.exec(reply);
    if (!kept) return reply;
    const answer = Number(kept[1]);
    const pieces = [];
    for (let piece = 0; piece < Number(kept[2]); piece++) pieces.push(await post({ answer, piece }));
    return pieces.join("");
  }

  // The page side writes the id first; a text (which can be 64 MiB) is parsed for its id only when it does not.
  const leadingId = /^\{"id":(\d{1,16}),/;

  document.addEventListener("kestrow:call", async (event) => {
    const detail = event.detail;
    if (typeof detail !== "string") return;
    let id = leadingId.exec(detail)?.[1];
    if (id === undefined) {
      try {
        id = JSON.parse(detail).id;
      } catch {
        return;
      }
    }
    let envelope;
    try {
      const whole = detail.length <= pieceLength || leaving;
      envelope = await takeKept(await (whole ? post(detail) : postInPieces(detail)));
    } catch (error) {
      envelope = JSON.stringify({ ok: false, error: String((error && error.message) || error) });
    }
    // "<id> <envelope>": the envelope can be megabytes of terminal output, so it is not escaped a second time.
    document.dispatchEvent(new CustomEvent("kestrow:reply", { detail: `${id} ${envelope}` }));
  });
})();
