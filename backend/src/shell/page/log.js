(() => {
  if (!window.__KESTROW__) return;
  const { invoke } = window.__KESTROW_INTERNALS__;
  window.__KESTROW__.log = {
    log: (level, message) => invoke("plugin:log|log", { level, message }),
  };
})();
