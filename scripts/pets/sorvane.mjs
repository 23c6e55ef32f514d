// Sorvane: a grey fox with pointed ears, a white chest and a big tail curled up behind it.
import { grid } from "./grid.mjs";
import { pawArm } from "./parts.mjs";

export default {
  id: "sorvane",
  displayName: "Sorvane",
  description: "A fluffy grey fox with a curled tail that sweeps from side to side while it waits.",
  kind: "animal",
  palette: {
    O: "#23262d",
    B: "#8e96a3",
    b: "#646b78",
    L: "#c4cad3",
    E: "#15171c",
    W: "#ffffff",
    P: "#e58b96",
    N: "#15171c",
  },
  body: grid(`
    .O..........O...
    OBO........OBO..
    ObBO......OBbO..
    OLbBOOOOOOBbLO..
    OBBBBBBBBBBBBO..
    OBBBBBBBBBBBBO..
    OBBBBBBBBBBBBO..
    OLLBBBBBBBBLLO..
    .OLLLLNNLLLLO...
    ..OOLLLLLLOO....
    ..OBWWWWWWBO....
    .OBBWWWWWWBBO...
    .OBBWWWWWWBBO...
    ..OOOOOOOOOO....
  `),
  eyes: [
    [3, 5],
    [9, 5],
  ],
  mouth: [5, 9],
  legs: {
    stand: grid(`
      ..ObO....ObO....
      ..ObO....ObO....
      ..OOO....OOO....
    `),
    tuck: grid(`
      ..OOO....OOO....
      ................
      ................
    `),
    run: [
      grid(`
        .ObO......ObO...
        .ObO......OOO...
        .OOO............
      `),
      grid(`
        ..ObO....ObO....
        ..OOO....ObO....
        .........OOO....
      `),
      grid(`
        ...ObO.ObO......
        ...ObO.OOO......
        ...OOO..........
      `),
      grid(`
        ..ObO....ObO....
        ..ObO....OOO....
        ..OOO...........
      `),
    ],
  },
  arm: pawArm,
  armAt: [11, 6],
  extra: {
    at: [10, 3],
    behind: true,
    poses: [
      grid(`
        ...OOOO..
        ..OBBBBO.
        .OBBLLWWO
        .OBO.OWWO
        ..O..OBO.
        ....OBBO.
        ...OBBBO.
        ..OBBBO..
        .OBBBO...
        OBBBO....
      `),
      grid(`
        .........
        ...OOOO..
        ..OBBBWWO
        .OBBLOWWO
        .OBO.OBO.
        ..O.OBBO.
        ...OBBBO.
        ..OBBBO..
        .OBBBO...
        OBBBO....
      `),
    ],
  },
};
