// Mervitt: a round ginger cat with darker stripes, a cream belly and a tail that flicks.
import { grid } from "./grid.mjs";
import { pawArm } from "./parts.mjs";

export default {
  id: "mervitt",
  displayName: "Mervitt",
  description: "A plump striped cat that naps between runs and stretches when an agent finishes.",
  kind: "animal",
  palette: {
    O: "#3b2314",
    B: "#e8913a",
    b: "#b8621f",
    L: "#fbe2bf",
    E: "#2a1a0e",
    W: "#ffffff",
    P: "#f29aa8",
    N: "#d46a7a",
  },
  body: grid(`
    .OO.........OO..
    OBPO.......OPBO.
    OBBBOOOOOOOBBBO.
    OBBBBbBBbBBBBBO.
    OBBbBBBBBBBbBBO.
    OBBBBBBBBBBBBBO.
    OBBBBBBBBBBBBBO.
    OBPBBBBNNBBBPBO.
    OBBBBBBBBBBBBBO.
    .OBBBLLLLLBBBO..
    OBbBLLLLLLLBbBO.
    OBBBLLLLLLLBBBO.
    OBbBBLLLLLBBbBO.
    .OOOOOOOOOOOOO..
  `),
  eyes: [
    [3, 5],
    [10, 5],
  ],
  mouth: [5, 8],
  legs: {
    stand: grid(`
      ..OBBO...OBBO...
      ..OBBO...OBBO...
      ..OOOO...OOOO...
    `),
    tuck: grid(`
      ..OOOO...OOOO...
      ................
      ................
    `),
    run: [
      grid(`
        .OBBO.....OBBO..
        .OBBO.....OOOO..
        .OOOO...........
      `),
      grid(`
        ..OBBO...OBBO...
        ..OOOO...OBBO...
        .........OOOO...
      `),
      grid(`
        ...OBBOOBBO.....
        ...OBBOOOOO.....
        ...OOOO.........
      `),
      grid(`
        ..OBBO...OBBO...
        ..OBBO...OOOO...
        ..OOOO..........
      `),
    ],
  },
  arm: pawArm,
  armAt: [13, 7],
  extra: {
    at: [13, 6],
    behind: true,
    poses: [
      grid(`
        ....OO
        ...ObO
        ...OBO
        ..OBO.
        .OBO..
        OBbO..
        OBO...
      `),
      grid(`
        ......
        ..OOO.
        .ObBBO
        .OBO..
        .OBO..
        OBbO..
        OBO...
      `),
    ],
  },
};
