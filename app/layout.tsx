import type { ReactNode } from "react";
import "./globals.css";

export default function RootLayout({ children }: { children: ReactNode }) {
  return (
    <html lang="en" className="dark" data-theme="default-dark" suppressHydrationWarning>
      <head>
        <title>Kestrow</title>
      </head>
      <body>{children}</body>
    </html>
  );
}
