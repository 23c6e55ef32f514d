import type { NextConfig } from "next";

// A static export: plain files in out/, which the backend compiles into the executable.
const nextConfig: NextConfig = {
  output: "export",
  trailingSlash: true,
  images: { unoptimized: true },
};

export default nextConfig;
