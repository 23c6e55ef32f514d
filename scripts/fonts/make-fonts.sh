#!/usr/bin/env bash
# Regenerates the terminal fonts in public/font/ from packages of the npm registry and of Debian. The results
# are committed, so the build needs none of these tools; run this only to change a font.
#   CascadiaCode-*.ttf: the variable web font's woff2 subsets decompressed and merged into one file per style.
#   MesloLGS-NF.ttf:    DejaVu Sans Mono, a Bitstream Vera derivative, copied unchanged into that slot.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/node.sh"
use_node
fonts=$root/public/font
cascadia_package=@fontsource-variable/cascadia-code@5.3.0
dejavu_file=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf

for tool in woff2_decompress:woff2 /usr/bin/python3:python3-fonttools; do
  command -v "${tool%%:*}" >/dev/null || { echo "missing ${tool%%:*}: apt-get install ${tool##*:}" >&2; exit 1; }
done
/usr/bin/python3 -c 'import fontTools' 2>/dev/null || { echo "missing fontTools: apt-get install python3-fonttools" >&2; exit 1; }
[[ -f $dejavu_file ]] || { echo "missing $dejavu_file: apt-get install fonts-dejavu-core" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$cascadia_package" >/dev/null && tar xzf ./*.tgz)
for woff in "$work"/package/files/*.woff2; do woff2_decompress "$woff" >/dev/null; done

# Latin first: the base file keeps its layout tables (the code ligatures); the other scripts add their glyphs.
merge_style() {
  local style=$1 output=$2 subsets=()
  for subset in latin latin-ext greek cyrillic cyrillic-ext vietnamese symbols2 braille arabic hebrew; do
    subsets+=("$work/package/files/cascadia-code-$subset-wght-$style.ttf")
  done
  /usr/bin/python3 "$root/scripts/fonts/merge_subsets.py" "$fonts/$output" "${subsets[@]}"
}
mkdir -p "$fonts"
merge_style normal CascadiaCode-VariableFont_wght.ttf
merge_style italic CascadiaCode-Italic-VariableFont_wght.ttf
# The package's licence file names the packager; the font's own copyright line goes first instead.
/usr/bin/python3 - "$fonts/CascadiaCode-VariableFont_wght.ttf" "$work/package/LICENSE" >"$fonts/OFL.txt" <<'PY'
import sys
from fontTools.ttLib import TTFont
licence = open(sys.argv[2], encoding="utf-8").read()
print(TTFont(sys.argv[1])["name"].getDebugName(0) + "\n")
print(licence[licence.index("This Font Software is licensed"):], end="")
PY

cp "$dejavu_file" "$fonts/MesloLGS-NF.ttf"
/usr/bin/python3 - "$dejavu_file" >"$fonts/MesloLGS-NF-LICENSE.txt" <<'PY'
import sys
from fontTools.ttLib import TTFont
names = TTFont(sys.argv[1])["name"]
print("MesloLGS-NF.ttf is the font DejaVu Sans Mono (" + names.getDebugName(5) + "), unmodified.\n")
print(names.getDebugName(13))
PY
echo "Fonts written to $fonts"
