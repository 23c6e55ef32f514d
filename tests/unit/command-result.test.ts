import { describe, expect, it } from "vitest";
import { asTerminalLeavesIt, resultMessage } from "@/lib/command-result";

describe("a git result as the banner shows it", () => {
  it.each([
    {
      name: "a failure with both streams",
      result: { success: false, stdout: "CONFLICT (content): Merge conflict in a.txt", stderr: "From /remote" },
      text: "From /remote\nCONFLICT (content): Merge conflict in a.txt",
    },
    { name: "a failure on standard output alone", result: { success: false, stdout: "Already up to date.", stderr: "" }, text: "Already up to date." },
    { name: "a success with both streams", result: { success: true, stdout: "Updating a..b", stderr: "From /remote" }, text: "From /remote" },
    { name: "a success on standard output alone", result: { success: true, stdout: "Updating a..b", stderr: "" }, text: "Updating a..b" },
    { name: "silence", result: { success: false, stdout: "", stderr: "" }, text: "Git operation completed." },
  ])("$name", ({ result, text }) => expect(resultMessage(result)).toBe(text));

  it.each([
    {
      name: "a rebase's progress, redrawn in place and erased",
      printed: "Rebasing (1/3)\rRebasing (2/3)\rRebasing (3/3)\r\x1b[KSuccessfully rebased and updated refs/heads/topic.",
      shown: "Successfully rebased and updated refs/heads/topic.",
    },
    {
      name: "a longer line dropping a commit over the progress",
      printed: "Rebasing (3/9)\rRebasing (4/9)\rdropping 1a2b3c4 two -- patch contents already upstream\nRebasing (5/9)",
      shown: "dropping 1a2b3c4 two -- patch contents already upstream\nRebasing (5/9)",
    },
    { name: "a shorter text over a longer one without an erase", printed: "Counting 100%\rDone", shown: "Doneting 100%" },
    { name: "an erase of the whole line", printed: "Receiving 50%\x1b[2K\rdone.", shown: "done." },
    { name: "colours", printed: "\x1b[31mCONFLICT\x1b[m (content): \x1b[1;33ma.txt\x1b[0m", shown: "CONFLICT (content): a.txt" },
    { name: "line ends of two bytes", printed: "one\r\ntwo\r\n", shown: "one\ntwo\n" },
    { name: "plain text", printed: "error: could not apply 1a2b3c4... two\nhint: fix it", shown: "error: could not apply 1a2b3c4... two\nhint: fix it" },
  ])("$name", ({ printed, shown }) => expect(asTerminalLeavesIt(printed)).toBe(shown));
});
