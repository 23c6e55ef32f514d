// Quillop: a round blot of ink with a splash on top, standing on two drips.
import { grid } from "./grid.mjs";

export default {
  id: "quillop",
  displayName: "Quillop",
  description: "A small ink-blot sprite that bobs beside the terminal, dripping a little when it runs.",
  palette: {
    O: "#141a33",
    B: "#2c3f8f",
    b: "#1f2c66",
    L: "#6a83e0",
    E: "#0b0f1f",
    W: "#ffffff",
    P: "#d9577a",
  },
  body: grid(`
    ......OO..O.....
    .....OBBO.OO....
    ....OOBBBOOOO...
    ...OBBBBBBBBBO..
    ..OBLLBBBBBBBBO.
    .OBLLBBBBBBBBBBO
    .OBLBBBBBBBBBBBO
    OBBBBBBBBBBBBBBO
    OBBBBBBBBBBBBBBO
    OBBBBBBBBBBBBBBO
    OBBBBBBBBBBBBbBO
    .ObBBBBBBBBBbbO.
    .OObbBBBBBbbOO..
    ...OOOOOOOOO....
  `),
  eyes: [
    [4, 7],
    [10, 7],
  ],
  mouth: [6, 10],
  legs: {
    stand: grid(`
      ...OBO...OBO....
      ...OBO...OBO....
      ....O.....O.....
    `),
    tuck: grid(`
      ....OO...OO.....
      ................
      ................
    `),
    run: [
      grid(`
        ..OBO.....OBO...
        ..OBO......O....
        ...O............
      `),
      grid(`
        ...OBO...OBO....
        ....O....OBO....
        ..........O.....
      `),
      grid(`
        ....OBO.OBO.....
        ....OBO..O......
        .....O..........
      `),
      grid(`
        ...OBO...OBO....
        ...OBO....O.....
        ....O...........
      `),
    ],
  },
  arm: [
    grid(`
      ...OO
      ..OBO
      .OBO.
      OBO..
    `),
    grid(`
      ..OO.
      .OBBO
      .OBO.
      OBO..
    `),
  ],
  armAt: [13, 2],
  // A flying droplet of ink that hops beside the blot.
  extra: {
    at: [-3, 9],
    behind: false,
    poses: [
      grid(`
        ....
        .OO.
        OBBO
        .OO.
      `),
      grid(`
        .OO.
        OBBO
        .OO.
        ....
      `),
    ],
  },
};
