/** Stands in the viewer's place when an editor's script chunk failed to load. */
export function EditorUnavailable() {
  return (
    <div className="absolute inset-0 flex items-center justify-center bg-[var(--app-editor-background)] text-sm text-muted-foreground">
      The editor could not be loaded.
    </div>
  );
}
