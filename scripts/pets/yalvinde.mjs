// Yalvinde: a wizard's apprentice in a tall starry hat and a robe, swinging a small lantern.
import { grid } from "./grid.mjs";

export default {
  id: "yalvinde",
  displayName: "Yalvinde",
  description: "A tiny wizard apprentice with a lantern that lights the way through long runs.",
  kind: "person",
  palette: {
    O: "#1e1530",
    H: "#5b3fa8",
    h: "#3f2a7a",
    B: "#6f4fc4",
    b: "#4a3391",
    S: "#f4c9a0",
    s: "#d9a57a",
    E: "#2a1c12",
    W: "#ffffff",
    P: "#c8556a",
    Y: "#ffd75e",
    G: "#fff2b0",
    A: "#9a7b3a",
  },
  body: grid(`
    .........OO.....
    ........OHHO....
    .......OHHhO....
    ......OHHYHHO...
    .....OHHHHHhO...
    ....OHHYHHHHhO..
    ..OOOOOOOOOOOOO.
    ...OSSSSSSSSSO..
    ...OSSSSSSSSSO..
    ...OSPSSSSSPSO..
    ....OsSSSSSsO...
    ...OBBBBBBBBBO..
    ..OBbBBBYBBBbBO.
    ..OBBBBBBBBBBBO.
    ..ObBBBBBBBBBbO.
    ...OOOOOOOOOOO..
  `),
  eyes: [
    [5, 7],
    [9, 7],
  ],
  mouth: [6, 9],
  legs: {
    stand: grid(`
      ....ObO..ObO....
      ....OSO..OSO....
      ...OOOO..OOOO...
    `),
    tuck: grid(`
      ...OOOO..OOOO...
      ................
      ................
    `),
    run: [
      grid(`
        ...ObO....ObO...
        ...OSO...OOOO...
        ..OOOO..........
      `),
      grid(`
        ....ObO..ObO....
        ...OOOO..OSO....
        ........OOOO....
      `),
      grid(`
        .....ObOObO.....
        .....OSOOOOO....
        ....OOOO........
      `),
      grid(`
        ....ObO..ObO....
        ....OSO.OOOO....
        ...OOOO.........
      `),
    ],
  },
  arm: [
    grid(`
      ..OO
      .OSO
      OBBO
      OBO.
    `),
    grid(`
      .OO.
      OSSO
      OBO.
      OBO.
    `),
  ],
  armAt: [12, 9],
  // The lantern on its handle, swinging.
  extra: {
    at: [-4, 10],
    behind: false,
    poses: [
      grid(`
        ...OO
        ..O..
        .OAO.
        OGYGO
        OYGYO
        OGYGO
        .OAO.
      `),
      grid(`
        ....O
        ...O.
        ..OAO
        .OGYGO
        .OYGYO
        .OGYGO
        ..OAO
      `),
    ],
  },
};
