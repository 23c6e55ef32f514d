/** Reloads the page, which starts the whole web interface again from the stored documents. */
export function reloadPage(): void {
  window.location.reload();
}
