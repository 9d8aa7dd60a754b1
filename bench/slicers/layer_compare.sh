#!/bin/bash
# Vexilo's walls beside PrusaSlicer's, layer by layer, on the same models.
# Each model is laid as Vexilo lays it (lay_model; PrusaSlicer gets it laid
# once more, as Vexilo turns a model again when it reads it where sides
# tie); both print one 0.7 mm wall on 0.4 mm layers, without infill, top or
# bottom layers or skirt, the first layer as wide as the others (Vexilo:
# its default settings with ShellOnly).
# layer_distance then gives, per cut height, how far each one's walls lie
# from the other's, and slice_audit how far Vexilo's moves leave each
# layer's true section.  With --layers every layer is printed, otherwise
# the worst three each way.
#
#   bench/slicers/layer_compare.sh [--layers] BUILD_DIR MODEL.stl...
set -u
every=
if [ "${1:-}" = --layers ]; then every=1; shift; fi
[ $# -ge 2 ] || { echo "usage: bench/slicers/layer_compare.sh [--layers] BUILD_DIR MODEL.stl..." >&2; exit 2; }
build=$(realpath "$1")
shift
for tool in vexilo-cli bench/lay_model bench/layer_distance bench/slice_audit; do
  [ -x "$build/$tool" ] || { echo "missing $build/$tool: build with scripts/build $build" >&2; exit 2; }
done
prusa=$(command -v prusa-slicer) || { echo "needs PrusaSlicer: apt-get install prusa-slicer" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$build/vexilo-cli" save-settings >/dev/null) || exit 1
sed -i 's/ShellOnly="0"/ShellOnly="1"/' "$work/vexilo.xml"
margin_x=$(grep -o 'PrintMargin.x="[^"]*"' "$work/vexilo.xml" | cut -d'"' -f2)
margin_y=$(grep -o 'PrintMargin.y="[^"]*"' "$work/vexilo.xml" | cut -d'"' -f2)

for model in "$@"; do
  name=$(basename "$model" .stl)
  "$build/bench/lay_model" "$(realpath "$model")" "$work/laid.stl" >/dev/null || continue
  "$build/bench/lay_model" "$work/laid.stl" "$work/laid-again.stl" >/dev/null || continue
  (cd "$work" && "$build/vexilo-cli" convert -o vexilo.gcode laid.stl >/dev/null 2>&1) ||
    { echo "$name: vexilo-cli convert failed"; continue; }
  "$prusa" --export-gcode --dont-arrange --layer-height 0.4 --first-layer-height 0.4 --perimeters 1 \
    --extrusion-width 0.7 --first-layer-extrusion-width 0.7 --fill-density 0% --top-solid-layers 0 --bottom-solid-layers 0 --skirts 0 \
    --output "$work/prusa.gcode" "$work/laid-again.stl" >/dev/null 2>&1 ||
    { echo "$name: prusa-slicer failed"; continue; }
  "$build/bench/layer_distance" "$work/vexilo.gcode" 0.2 "$work/prusa.gcode" -0.2 "$margin_x" "$margin_y" \
    >"$work/distance.txt"
  echo "$name: $(cd "$work" && "$build/bench/slice_audit" laid.stl | head -1 | sed 's/^[^:]*: //')"
  echo "  Vexilo beside PrusaSlicer, $(tail -1 "$work/distance.txt") mm"
  if [ -n "$every" ]; then
    sed '$d' "$work/distance.txt" | sed 's/^/  /'
  else
    grep 'first to second' "$work/distance.txt" | sort -t' ' -k6 -g -r | head -3 | sed 's/^/  /'
    grep 'first to second' "$work/distance.txt" | sort -t' ' -k13 -g -r | head -3 | sed 's/^/  /'
    grep 'only in' "$work/distance.txt" | sed 's/^/  /'
  fi
done
