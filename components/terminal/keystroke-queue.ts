/**
 * Sends one terminal's keystrokes in the order they were typed. A write may first wait for something (an
 * Enter waits for its run's before-snapshot); the writes typed after it wait behind it, so they can never
 * reach the shell ahead of it.
 */
export function createKeystrokeQueue(send: (data: string) => void) {
  let last: Promise<void> = Promise.resolve();
  return {
    push(data: string, waitFor?: () => Promise<unknown>): void {
      last = last.then(async () => {
        if (waitFor) await waitFor().catch(() => undefined);
        send(data);
      });
    },
  };
}

export type KeystrokeQueue = ReturnType<typeof createKeystrokeQueue>;
