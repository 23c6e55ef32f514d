// Parts every pet shares: eyes and mouths drawn at the pet's own anchors, and the effects around it.
// Keys: E eye, W white, O outline, P mouth inside; the effect colours below are the same for every pet.

import { grid } from "./grid.mjs";

export const effectPalette = {
  D: "#dfe6ee", // dust and thought dots
  Y: "#ffd75e", // sparkles
  C: "#6cc7ff", // sweat drop, lens glass
  K: "#3a3f4b", // lens rim
};

// Eyes are 2 x 2: a glint, the pupil on the side the pet looks to, a squint, a blink, a shock and a cross.
export const eyeGlyphs = {
  open: grid(`
    WE
    EE
  `),
  right: grid(`
    WE
    WE
  `),
  left: grid(`
    EW
    EW
  `),
  happy: grid(`
    EE
    ..
  `),
  closed: grid(`
    ..
    EE
  `),
  wide: grid(`
    EE
    EE
  `),
  cross: grid(`
    E.
    .E
  `),
};

// A raised paw in the body colour, in its two waving poses.
export const pawArm = [
  grid(`
    ..OO
    .OBO
    OBBO
    OBO.
  `),
  grid(`
    .OO.
    OBBO
    OBO.
    OBO.
  `),
];

export const mouthGlyphs = {
  smile: grid(`
    O..O
    .OO.
  `),
  open: grid(`
    .OO.
    OPPO
  `),
  flat: grid(`
    ....
    OOOO
  `),
  frown: grid(`
    .OO.
    O..O
  `),
};

// Each effect is drawn from a point of the pet's box (left, right, top: art pixels; ground: the row below the
// feet), moved by the frame's own offset.
export const fx = {
  dust: {
    at: ({ left, ground }) => [left - 3, ground - 2],
    part: grid(`
      .D.
      DDD
    `),
  },
  sparkle: {
    at: ({ right, top }) => [right - 1, top + 1],
    part: grid(`
      .Y...
      YYY..
      .Y..Y
      .....
    `),
  },
  drop: {
    at: ({ right, top }) => [right - 1, top + 1],
    part: grid(`
      .C
      CC
      CC
    `),
  },
  dots1: { at: ({ right, top }) => [right - 1, top - 1], part: grid(`D`) },
  dots2: {
    at: ({ right, top }) => [right - 1, top - 3],
    part: grid(`
      ..D
      ...
      D..
    `),
  },
  dots3: {
    at: ({ right, top }) => [right - 1, top - 5],
    part: grid(`
      ....D
      .....
      ..D..
      .....
      D....
    `),
  },
  lens: {
    at: ({ right, top }) => [right - 4, top + 6],
    part: grid(`
      .KKK.
      KCCCK
      KCWCK
      KCCCK
      .KKK.
      ...K.
      ....K
    `),
  },
};
