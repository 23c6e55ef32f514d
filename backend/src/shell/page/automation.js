// Added only to a run that WebDriver started. Records every refusal of the page's content security policy,
// from before the page's own scripts run, in window.__KESTROW_POLICY_VIOLATIONS__: a refused style draws
// wrong without an error, so a test reads this list to see that nothing was refused.
(() => {
  const violations = [];
  document.addEventListener(
    "securitypolicyviolation",
    (event) =>
      violations.push({
        directive: event.violatedDirective,
        blocked: event.blockedURI,
        sample: event.sample,
        source: `${event.sourceFile}:${event.lineNumber}`,
      }),
    true,
  );
  Object.defineProperty(window, "__KESTROW_POLICY_VIOLATIONS__", { value: violations });
})();
