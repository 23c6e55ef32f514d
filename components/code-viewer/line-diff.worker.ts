// The line diff of one pair, away from the page's thread: a pair whose diff takes seconds leaves the window
// answering. It answers with the diff's parts; the page turns them into rows.
import { diffLines } from "diff";

self.onmessage = (event: MessageEvent<{ oldContent: string; newContent: string }>) => {
  self.postMessage(diffLines(event.data.oldContent, event.data.newContent));
};
