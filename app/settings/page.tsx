// The route of the older settings page; it stays empty until that page is built.
export default function SettingsPage() {
  return null;
}
