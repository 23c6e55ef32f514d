// The page side of the bridge, in the page's own script world: window.__KESTROW_INTERNALS__.invoke(cmd, args)
// resolves with the command's JSON value or rejects with its error as a plain string, and
// window.__KESTROW__ is the global API object whose namespaces wrap the plugin commands.
(() => {
  if (window.top !== window || location.protocol !== "kestrow:") return;

  const pending = new Map();
  let nextCall = 1;
  document.addEventListener("kestrow:reply", (event) => {
    if (typeof event.detail !== "string") return;
    const space = event.detail.indexOf(" ");
    const id = Number(event.detail.slice(0, space));
    // A text answer comes as "T" and the text itself (megabytes of terminal output need no parse); any other
    // as its JSON envelope.
    let reply;
    try {
      reply =
        event.detail[space + 1] === "T"
          ? { ok: true, value: event.detail.slice(space + 2) }
          : JSON.parse(event.detail.slice(space + 1));
    } catch {
      return;
    }
    const call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    if (reply && reply.ok) call.resolve(reply.value);
    else call.reject(String(reply ? reply.error : "the bridge gave no answer"));
  });

  function invoke(cmd, args = {}) {
    return new Promise((resolve, reject) => {
      let detail;
      try {
        detail = JSON.stringify({ id: nextCall, cmd: String(cmd), args });
      } catch (error) {
        reject(String((error && error.message) || error));
        return;
      }
      pending.set(nextCall++, { resolve, reject });
      document.dispatchEvent(new CustomEvent("kestrow:call", { detail }));
    });
  }

  // Event handlers of this page by listener id; the shell delivers an event once per page, with its
  // payload as JSON text.
  const listeners = new Map();
  function deliver(event, payload) {
    let value;
    try {
      value = JSON.parse(payload);
    } catch {
      return;
    }
    for (const [id, listener] of listeners) {
      if (listener.event !== event) continue;
      try {
        listener.handler({ event, id, payload: value });
      } catch (error) {
        console.error(error);
      }
    }
  }

  Object.defineProperty(window, "__KESTROW_INTERNALS__", { value: Object.freeze({ invoke, deliver }) });

  async function unlisten(event, eventId) {
    listeners.delete(eventId);
    await invoke("plugin:event|unlisten", { event, eventId });
  }

  // A window by label; without one, the calling window.
  function windowHandle(label) {
    const call = (name, args = {}) => invoke(`plugin:window|${name}`, label === undefined ? args : { label, ...args });
    return {
      label,
      title: () => call("title"),
      isVisible: () => call("is_visible"),
      isFocused: () => call("is_focused"),
      scaleFactor: () => call("scale_factor"),
      innerPosition: () => call("inner_position"),
      outerPosition: () => call("outer_position"),
      innerSize: () => call("inner_size"),
      outerSize: () => call("outer_size"),
      setSize: (size) => call("set_size", { value: size }),
      setPosition: (position) => call("set_position", { value: position }),
      setSizeConstraints: (constraints) => call("set_size_constraints", { value: constraints }),
      setFocusable: (value) => call("set_focusable", { value }),
      setAlwaysOnTop: (value) => call("set_always_on_top", { value }),
      setVisibleOnAllWorkspaces: (value) => call("set_visible_on_all_workspaces", { value }),
      setFocus: () => call("set_focus"),
      show: () => call("show"),
      hide: () => call("hide"),
      close: () => call("close"),
    };
  }

  const api = {
    core: { invoke },
    app: {
      getName: () => invoke("plugin:app|name"),
      getVersion: () => invoke("plugin:app|version"),
      getIdentifier: () => invoke("plugin:app|identifier"),
    },
    event: {
      async listen(event, handler) {
        const eventId = await invoke("plugin:event|listen", { event });
        listeners.set(eventId, { event, handler });
        return () => unlisten(event, eventId);
      },
      unlisten,
      emit: (event, payload = null) => invoke("plugin:event|emit", { event, payload }),
      emitTo: (target, event, payload = null) => invoke("plugin:event|emit_to", { target, event, payload }),
    },
    window: {
      current: () => windowHandle(undefined),
      get: (label) => windowHandle(label),
      getAll: () => invoke("plugin:window|get_all_windows"),
    },
    webview: {
      getAll: () => invoke("plugin:webview|get_all_webviews"),
    },
  };
  Object.defineProperty(window, "__KESTROW__", { value: api, enumerable: true });
})();
