(() => {
  if (!window.__KESTROW__) return;
  const { invoke } = window.__KESTROW_INTERNALS__;
  window.__KESTROW__.process = {
    exit: (code = 0) => invoke("plugin:process|exit", { code }),
    relaunch: () => invoke("plugin:process|restart"),
  };
})();
