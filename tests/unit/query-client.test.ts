import { describe, expect, it } from "vitest";
import { createQueryClient, shouldRetryQuery } from "@/lib/query-client";

describe("query client", () => {
  it.each([
    ["a plain error, first failure", 0, new Error("offline"), true],
    ["a plain error after three retries", 3, new Error("offline"), false],
    ["a 4xx record", 0, { code: "404", message: "missing" }, false],
    ["a 4xx record with a field", 0, { code: "422", message: "bad", field: "name" }, false],
    ["a 5xx record", 1, { code: "500", message: "broken" }, true],
    ["a 4xx record whose field is not text", 0, { code: "400", message: "bad", field: 3 }, true],
    ["a numeric code", 0, { code: 404, message: "missing" }, true],
    ["a bare string", 0, "PTY instance not found", true],
  ])("retries %s: %s", (_case, failures, error, expected) => {
    expect(shouldRetryQuery(failures, error)).toBe(expected);
  });

  it("keeps queries fresh for five minutes and never retries mutations", () => {
    const { queries, mutations } = createQueryClient().getDefaultOptions();
    expect(queries).toMatchObject({ staleTime: 300_000, gcTime: 600_000, refetchOnWindowFocus: true });
    expect(mutations?.retry).toBe(false);
  });
});
