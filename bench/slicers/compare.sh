#!/bin/bash
# vexilo-cli convert side by side with the other slicers a user might pick,
# on the same models (bench_models: closed and open, from a dozen to a
# million facets), with comparable settings: 0.4 mm layers, one 0.7 mm
# wall, line infill, no top or bottom layers, no skirt.  Prints wall seconds
# and peak memory for each, and Vexilo's time and memory over the better of
# the others.  A slicer that is not installed is skipped with a message.
#
#   bench/slicers/compare.sh [BUILD_DIR] [NAME-PART]
#
# VEXILO_THREADS=N in the environment converts on N threads.
set -u
build=$(realpath "${1:-build}")
only=${2:-}
cli="$build/vexilo-cli"
models_tool="$build/bench/bench_models"
for tool in "$cli" "$models_tool"; do
  [ -x "$tool" ] || { echo "missing $tool: build with scripts/build $build" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/models" "$work/run"
"$models_tool" "$work/models" || exit 1

prusa=$(command -v prusa-slicer || true)
cura=$(command -v CuraEngine || true)
cura_definition=/usr/share/cura/resources/definitions/fdmprinter.def.json
[ -n "$prusa" ] || echo "PrusaSlicer: not installed, skipped"
if [ -n "$cura" ] && [ ! -f "$cura_definition" ]; then
  echo "CuraEngine: $cura_definition missing, skipped"
  cura=
fi
[ -n "$cura" ] || echo "CuraEngine: not installed, skipped"

# Runs a command in the work folder; prints "seconds megabytes", or "- -"
# when it fails.
measure() {
  local figures
  if (cd "$work/run" && /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out.log" 2>&1); then
    read -r seconds kilobytes <"$work/time"
    echo "$seconds $(awk -v k="$kilobytes" 'BEGIN { printf "%.0f", k / 1024 }')"
  else
    echo "- -"
  fi
}

facets() { # the binary STL's facet count
  od -An -tu4 -j80 -N4 "$1" | tr -d ' '
}

ratio() { # a / min(b, c), over the figures that are there
  awk -v a="$1" -v b="$2" -v c="$3" 'BEGIN {
    best = ""; if (b != "-") best = b; if (c != "-" && (best == "" || c + 0 < best + 0)) best = c;
    if (a == "-" || best == "" || best + 0 == 0) print "-"; else printf "%.2f", a / best }'
}

printf "%-30s %9s | %-15s | %-15s | %-15s | %s\n" model facets Vexilo PrusaSlicer CuraEngine "Vexilo / better (time, memory)"
for model in "$work"/models/*.stl; do
  name=$(basename "$model" .stl)
  [[ "$name" == *"$only"* ]] || continue
  read -r vs vm <<<"$(measure "$cli" convert -o "$work/vexilo.gcode" "$model")"
  ps=- pm=- cs=- cm=-
  if [ -n "$prusa" ]; then
    read -r ps pm <<<"$(measure "$prusa" --export-gcode --layer-height 0.4 --first-layer-height 0.4 \
      --perimeters 1 --extrusion-width 0.7 --fill-pattern line --fill-density 20% --top-solid-layers 0 \
      --bottom-solid-layers 0 --skirts 0 --output "$work/prusa.gcode" "$model")"
  fi
  if [ -n "$cura" ]; then
    read -r cs cm <<<"$(measure "$cura" slice -j "$cura_definition" -s layer_height=0.4 \
      -s layer_height_0=0.4 -s wall_line_count=1 -s line_width=0.7 -s infill_pattern=lines \
      -s top_layers=0 -s bottom_layers=0 -s adhesion_type=none -l "$model" -o "$work/cura.gcode")"
  fi
  printf "%-30s %9s | %6s s %5s MB | %6s s %5s MB | %6s s %5s MB | %s, %s\n" "$name" "$(facets "$model")" \
    "$vs" "$vm" "$ps" "$pm" "$cs" "$cm" "$(ratio "$vs" "$ps" "$cs")" "$(ratio "$vm" "$pm" "$cm")"
done
