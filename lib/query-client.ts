import { QueryClient } from "@tanstack/react-query";

const FRESH_MS = 300_000;
const CACHE_MS = 600_000;
const MAX_RETRIES = 3;

// A failure shaped like { code, message, field? } with a 4xx code is the caller's fault: asking again
// gives the same answer, so it is not retried.
export function isClientFault(error: unknown): boolean {
  if (typeof error !== "object" || error === null) return false;
  const { code, message, field } = error as Record<string, unknown>;
  return (
    typeof code === "string" &&
    typeof message === "string" &&
    (field === undefined || typeof field === "string") &&
    code.startsWith("4")
  );
}

export function shouldRetryQuery(failureCount: number, error: unknown): boolean {
  return failureCount < MAX_RETRIES && !isClientFault(error);
}

export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        staleTime: FRESH_MS,
        gcTime: CACHE_MS,
        refetchOnWindowFocus: true,
        retry: shouldRetryQuery,
      },
      mutations: { retry: false },
    },
  });
}
