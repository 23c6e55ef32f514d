// The terminal widget draws text below a minimum contrast against its background in a lifted colour: the
// palettes keep their colours (bright white stays #ffffff on a dark theme) and a light theme's white still
// reads. The Theme tab's preview draws its text through the same lift, so it shows what a terminal shows.

/** The contrast below which the widget lifts a text colour, the common floor for body text. */
export const MINIMUM_CONTRAST_RATIO = 4.5;

type Rgb = [number, number, number];

function channels(hex: string): Rgb {
  return [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16)) as Rgb;
}

const toHex = (rgb: Rgb) => `#${rgb.map((channel) => channel.toString(16).padStart(2, "0")).join("")}`;

// Relative luminance, with the widget's own threshold for the linear part of the curve.
function luminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((channel) => {
    const c = channel / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(a: Rgb, b: Rgb): number {
  const [lighter, darker] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (lighter + 0.05) / (darker + 0.05);
}

// Steps of a tenth of what is left towards black or towards white, until the ratio holds or the end is met.
function towards(end: "black" | "white", colour: Rgb, background: Rgb, ratio: number): Rgb {
  let rgb = colour;
  const atEnd = () => rgb.every((channel) => channel === (end === "black" ? 0 : 255));
  while (contrast(rgb, background) < ratio && !atEnd()) {
    rgb = rgb.map((channel) =>
      end === "black" ? channel - Math.ceil(channel * 0.1) : Math.min(255, channel + Math.ceil((255 - channel) * 0.1)),
    ) as Rgb;
  }
  return rgb;
}

/**
 * The colour the widget draws `colour` in over `background`: unchanged when it reads at the minimum already,
 * else darkened or lightened (away from the background first, then the other way when that cannot reach
 * it), whichever reads better.
 */
export function liftedTextColour(colour: string, background: string, ratio = MINIMUM_CONTRAST_RATIO): string {
  const fg = channels(colour);
  const bg = channels(background);
  if (contrast(fg, bg) >= ratio) return colour;
  const [first, second] = luminance(fg) < luminance(bg) ? (["black", "white"] as const) : (["white", "black"] as const);
  const tried = towards(first, fg, bg, ratio);
  if (contrast(tried, bg) >= ratio) return toHex(tried);
  const other = towards(second, fg, bg, ratio);
  return toHex(contrast(tried, bg) > contrast(other, bg) ? tried : other);
}
