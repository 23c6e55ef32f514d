import { z } from "zod";

/** What an outside program (git, an installer) printed. Its failure is an answer with `success` false, not a rejection. */
export const CommandResultSchema = z.object({
  success: z.boolean(),
  stdout: z.string(),
  stderr: z.string(),
});
export type CommandResult = z.infer<typeof CommandResultSchema>;

/**
 * The text a result banner shows. A failure shows both streams, standard error first: git prints its
 * progress and fatal errors there but a merge's "CONFLICT" lines on standard output, and the two are
 * captured apart, so their true interleaving is unknown. A success shows its standard error (where git's
 * summary lines go), else its standard output.
 */
export function resultMessage(result: CommandResult): string {
  const text = result.success ? result.stderr || result.stdout : [result.stderr, result.stdout].filter((stream) => stream !== "").join("\n");
  return text || "Git operation completed.";
}

// One step of what a terminal does with printed text: an escape sequence (a control sequence with its
// parameters and final character, an operating-system command, or a two-character escape), a carriage
// return, a backspace, or a run of plain characters.
const TERMINAL_STEP = /\x1b\[([0-9;?]*)[\x20-\x2f]*([\x40-\x7e])|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)?|\x1b[\x20-\x7e]?|\r|\x08|[^\x1b\r\x08]+/g;

/** One line as a terminal leaves it on screen once everything printed on it has been drawn. */
function terminalLine(printed: string): string {
  let cells: string[] = [];
  let column = 0;
  for (const [step, parameters, final] of printed.matchAll(TERMINAL_STEP)) {
    if (step === "\r") column = 0;
    else if (step === "\x08") column = Math.max(0, column - 1);
    else if (final === "K") {
      // Erase in line: 0 (or nothing) from the cursor to the end, 1 from the start to the cursor, 2 all of it.
      if (parameters === "2") cells = [];
      else if (parameters === "1") cells.fill(" ", 0, column + 1);
      else cells.length = Math.min(cells.length, column);
    } else if (!step.startsWith("\x1b")) {
      for (const character of step) {
        while (cells.length < column) cells.push(" ");
        cells[column++] = character;
      }
    }
  }
  return cells.join("").trimEnd();
}

/**
 * Text as a terminal would leave it: a carriage return goes back to the start of the line and what follows
 * overwrites it, an erase clears what it covers, and colours and other escape sequences leave nothing. git
 * redraws its progress lines this way ("Rebasing (3/9)" then "\r"), which as raw text runs together.
 */
export function asTerminalLeavesIt(text: string): string {
  return text.split("\n").map(terminalLine).join("\n");
}
