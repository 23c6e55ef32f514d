// Native dialogs. open({ directory, multiple, title, defaultPath }) answers the chosen path, a list of paths
// when multiple, or null when the user cancels.
(() => {
  if (!window.__KESTROW__) return;
  const { invoke } = window.__KESTROW_INTERNALS__;
  window.__KESTROW__.dialog = {
    open: (options = {}) => invoke("plugin:dialog|open", options),
    save: (options = {}) => invoke("plugin:dialog|save", options),
    message: (message, options = {}) => invoke("plugin:dialog|message", { message, ...options }),
    ask: (message, options = {}) => invoke("plugin:dialog|message", { message, buttons: "YesNo", ...options }),
    confirm: (message, options = {}) => invoke("plugin:dialog|message", { message, buttons: "OkCancel", ...options }),
  };
})();
