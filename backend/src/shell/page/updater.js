(() => {
  if (!window.__KESTROW__) return;
  const { invoke } = window.__KESTROW_INTERNALS__;
  window.__KESTROW__.updater = {
    check: () => invoke("plugin:updater|check"),
    download: () => invoke("plugin:updater|download"),
    install: () => invoke("plugin:updater|install"),
    downloadAndInstall: () => invoke("plugin:updater|download_and_install"),
  };
})();
