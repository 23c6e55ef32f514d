"use client";

import { QueryClientProvider } from "@tanstack/react-query";
import { usePathname } from "next/navigation";
import type { ReactNode } from "react";
import { useApplyTheme } from "@/hooks/use-theme";
import { registerBundledFonts } from "@/lib/bundled-fonts";
import { createQueryClient } from "@/lib/query-client";
import { layoutStyles, STYLE_NONCE_PLACEHOLDER } from "./layout-styles";
import "./globals.css";

// One client per loaded page: created when this module loads, so a reload starts a fresh cache.
const queryClient = createQueryClient();
// Before the first render, so the first text laid out finds the fonts.
registerBundledFonts();

export default function RootLayout({ children }: { children: ReactNode }) {
  const isPetPage = usePathname()?.startsWith("/pet") ?? false;
  useApplyTheme();

  return (
    <html
      lang="en"
      className={isPetPage ? "pet-window dark" : "dark"}
      data-theme="default-dark"
      suppressHydrationWarning
    >
      <head>
        <title>Kestrow</title>
        <style
          nonce={STYLE_NONCE_PLACEHOLDER}
          suppressHydrationWarning
          dangerouslySetInnerHTML={{ __html: layoutStyles }}
        />
      </head>
      <body className={isPetPage ? "bg-transparent" : undefined}>
        <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>
      </body>
    </html>
  );
}
