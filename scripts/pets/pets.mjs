// The pets in catalogue order.
import brimmel from "./brimmel.mjs";
import mervitt from "./mervitt.mjs";
import quillop from "./quillop.mjs";
import sorvane from "./sorvane.mjs";
import yalvinde from "./yalvinde.mjs";

export const pets = [quillop, mervitt, sorvane, brimmel, yalvinde];
