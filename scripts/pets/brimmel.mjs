// Brimmel: a little knight almost hidden under a huge round helmet with a red plume; its eyes glow in the
// visor slit.
import { grid } from "./grid.mjs";

export default {
  id: "brimmel",
  displayName: "Brimmel",
  description: "A small knight in an oversized helmet who stands guard while the agents work.",
  kind: "person",
  palette: {
    O: "#1c1e26",
    B: "#a9b4c4",
    b: "#737f91",
    L: "#e4eaf2",
    E: "#ffe27a",
    W: "#fff8d8",
    P: "#c9463d",
    R: "#d94436",
    r: "#9e2a22",
    T: "#3569c4",
    t: "#244a8f",
    F: "#6b4428",
  },
  body: grid(`
    ......RRR.......
    .....RRrRR......
    ....OOOrOOOO....
    ..OOLLBBBBBBOO..
    .OLLBBBBBBBBBBO.
    .OLBBBBBBBBBBBO.
    OBBBBBBBBBBBBBBO
    OBOOOOOOOOOOOOBO
    OBOOOOOOOOOOOOBO
    OBBBBBBBBBBBBBbO
    .ObBBBbBBbBBBbO.
    ..OObbbbbbbbOO..
    ...OTTTTTTTTO...
    ..OTtTTPPTTtTO..
    ..OTTTTPPTTTTO..
    ...OOOOOOOOOO...
  `),
  eyes: [
    [4, 7],
    [10, 7],
  ],
  legs: {
    stand: grid(`
      ....OFO..OFO....
      ....OFO..OFO....
      ...OFFO..OFFO...
    `),
    tuck: grid(`
      ...OFFO..OFFO...
      ................
      ................
    `),
    run: [
      grid(`
        ...OFO....OFO...
        ...OFO...OFFO...
        ..OFFO..........
      `),
      grid(`
        ....OFO..OFO....
        ...OFFO..OFO....
        ........OFFO....
      `),
      grid(`
        .....OFOOFO.....
        .....OFOOFFO....
        ....OFFO........
      `),
      grid(`
        ....OFO..OFO....
        ....OFO.OFFO....
        ...OFFO.........
      `),
    ],
  },
  arm: [
    grid(`
      ..OO
      .OTO
      OTTO
      OTO.
    `),
    grid(`
      .OO.
      OTTO
      OTO.
      OTO.
    `),
  ],
  armAt: [12, 9],
  // A short wooden sword held at the side.
  extra: {
    at: [-3, 8],
    behind: false,
    poses: [
      grid(`
        ..O.
        .OLO
        .OLO
        .OLO
        .OLO
        OFFFO
        .OFO
        .OO.
      `),
      grid(`
        ...O
        ..OLO
        ..OLO
        .OLO
        .OLO
        OFFFO
        .OFO
        .OO.
      `),
    ],
  },
};
