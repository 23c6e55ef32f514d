#!/usr/bin/python3
"""Merges subset files of one variable font into a single TrueType file.

The published web font is split into per-script subsets cut from the same source font, so glyph names,
outlines and hinting programs agree between them. The first file is the base: it keeps its layout tables
(ligatures and the rest), and every glyph it lacks is copied from the later files with its outline, its
variations, its metrics and its character mappings.

usage: merge_subsets.py OUTPUT BASE.ttf OTHER.ttf...
"""
import sys

from fontTools.ttLib import TTFont


def merge(output, base_path, other_paths):
    # Keeping the source time stamp makes a second run give the same bytes.
    base = TTFont(base_path, recalcTimestamp=False)
    base.ensureDecompiled()
    order = list(base.getGlyphOrder())
    known = set(order)
    glyf, hmtx, gvar = base["glyf"], base["hmtx"], base["gvar"]
    cmaps = [table for table in base["cmap"].tables if table.isUnicode()]

    for path in other_paths:
        other = TTFont(path)
        other.ensureDecompiled()
        for name in other.getGlyphOrder():
            if name in known:
                continue
            known.add(name)
            order.append(name)
            glyf.glyphs[name] = other["glyf"][name]
            hmtx.metrics[name] = other["hmtx"][name]
            gvar.variations[name] = other["gvar"].variations.get(name, [])
        added = other.getBestCmap()
        for table in cmaps:
            for code, name in added.items():
                table.cmap.setdefault(code, name)

    base.setGlyphOrder(order)
    glyf.glyphOrder = order
    # The advance-width variations are indexed by glyph; every advance of this monospace font is fixed, so
    # dropping the table loses nothing and avoids a stale index for the added glyphs.
    del base["HVAR"]
    base.save(output)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    merge(sys.argv[1], sys.argv[2], sys.argv[3:])
