#!/bin/bash
# vexilo-cli convert side by side with the other slicers a user might pick,
# on the same models, with comparable settings: 0.4 mm layers (the first
# one too), one 0.7 mm wall, 20 % line infill, no top or bottom layers, no
# skirt or brim.  The models are bench_models' (closed and open, from a dozen
# to a million facets) and OpenCASCADE's open samples motor, head, bearing,
# propeller and video_part, each scaled evenly to a longest side of 50, 100
# and 140 mm (their own sizes do not fit Vexilo's default build volume).
# Every slicer gets each model as Vexilo lays it on the bed (lay_model), so
# all of them cut the same solid the same way up.
#
# Prints, per model and slicer, wall seconds, peak memory and "EMPTY/REACHED":
# of the layers that reach the model, how many print nothing.  Vexilo's come
# from its summary; the others' are counted in their G-code by empty_layers
# (layers whose middle cuts the model but that have no extruding move).  The
# last column is Vexilo's time and memory over the better of the others.
#
#   bench/slicers/compare.sh [BUILD_DIR] [NAME-PART]
#
# VEXILO_THREADS=N in the environment converts on N threads.  This is a
# benchmark, not a test: the test command does not run it.  It needs GNU
# time (apt-get install time).  The other slicers are optional; a missing one
# is skipped with a message.  From Debian:
#   apt-get install prusa-slicer
#   apt-get install cura-engine        # CuraEngine
#   apt-get install --no-install-recommends cura   # fdmprinter.def.json for it
#   apt-get install occt-misc          # the OpenCASCADE samples
# Writes only into a temporary folder.
set -u
build=$(realpath "${1:-build}")
only=${2:-}
cli="$build/vexilo-cli"
models_tool="$build/bench/bench_models"
lay_tool="$build/bench/lay_model"
empty_tool="$build/bench/empty_layers"
for tool in "$cli" "$models_tool" "$lay_tool" "$empty_tool"; do
  [ -x "$tool" ] || { echo "missing $tool: build with scripts/build $build" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (apt-get install time)" >&2; exit 2; }
layer_height=0.4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/generated" "$work/models" "$work/run"
"$models_tool" "$work/generated" || exit 1
for model in "$work"/generated/*.stl; do
  "$lay_tool" "$model" "$work/models/$(basename "$model")" || exit 1
done
occt_samples=/usr/share/opencascade/data/stl
if [ -d "$occt_samples" ]; then
  for sample in motor head bearing propeller video_part; do
    for size in 50 100 140; do
      "$lay_tool" "$occt_samples/$sample.stl" "$work/models/occt-$sample-${size}mm.stl" $size || exit 1
    done
  done
else
  echo "OpenCASCADE samples: $occt_samples missing (apt-get install occt-misc), skipped"
fi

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

# Vexilo's empty layers from its summary: "E of M layers print nothing", or
# none of its N layers.
vexilo_empty() {
  local line
  line=$(grep -o '[0-9]* of [0-9]* layers print nothing' "$work/out.log" | head -n 1)
  if [ -n "$line" ]; then
    awk '{ print $1 "/" $3 }' <<<"$line"
  elif grep -q 'prints nothing' "$work/out.log"; then
    echo all
  else
    sed -n 's/^\([0-9]*\) layers, .*/0\/\1/p' "$work/out.log" | head -n 1
  fi
}

peer_empty() { # model gcode
  [ -s "$2" ] && "$empty_tool" "$1" "$2" "$layer_height" | tr ' ' / || echo -
}

# CuraEngine takes no formulas from the definition, so each width is given.
cura_settings=(layer_height=$layer_height layer_height_0=$layer_height line_width=0.7 wall_line_width=0.7
  wall_line_width_0=0.7 wall_line_width_x=0.7 infill_line_width=0.7 skin_line_width=0.7
  initial_layer_line_width_factor=100 wall_line_count=1 infill_pattern=lines infill_sparse_density=20
  infill_line_distance=3.5 top_layers=0 bottom_layers=0 initial_bottom_layers=0 top_thickness=0
  bottom_thickness=0 adhesion_type=none skirt_line_count=0 machine_width=400 machine_depth=400
  machine_height=400 center_object=true)
cura_options=()
for setting in "${cura_settings[@]}"; do cura_options+=(-s "$setting"); done

row="%-33s %8s | %6s s %5s MB %7s | %6s s %5s MB %7s | %6s s %5s MB %7s | %s, %s\n"
echo "Layers: EMPTY/REACHED, the layers that print nothing of those that reach the model."
printf "%-33s %8s | %-24s | %-24s | %-24s | %s\n" model facets Vexilo PrusaSlicer CuraEngine \
  "Vexilo / better (time, memory)"
for model in "$work"/models/*.stl; do
  name=$(basename "$model" .stl)
  [[ "$name" == *"$only"* ]] || continue
  rm -f "$work/vexilo.gcode" "$work/prusa.gcode" "$work/cura.gcode"
  read -r vs vm <<<"$(measure "$cli" convert -o "$work/vexilo.gcode" "$model")"
  ve=-
  [ "$vs" = - ] || ve=$(vexilo_empty)
  ps=- pm=- pe=- cs=- cm=- ce=-
  if [ -n "$prusa" ]; then
    read -r ps pm <<<"$(measure "$prusa" --export-gcode --layer-height $layer_height \
      --first-layer-height $layer_height --perimeters 1 --extrusion-width 0.7 --first-layer-extrusion-width 0.7 \
      --fill-pattern line --fill-density 20% --top-solid-layers 0 --bottom-solid-layers 0 --skirts 0 \
      --output "$work/prusa.gcode" "$model")"
    pe=$(peer_empty "$model" "$work/prusa.gcode")
  fi
  if [ -n "$cura" ]; then
    read -r cs cm <<<"$(measure "$cura" slice -j "$cura_definition" "${cura_options[@]}" -l "$model" \
      -o "$work/cura.gcode")"
    ce=$(peer_empty "$model" "$work/cura.gcode")
  fi
  printf "$row" "$name" "$(facets "$model")" "$vs" "$vm" "$ve" "$ps" "$pm" "$pe" "$cs" "$cm" "$ce" \
    "$(ratio "$vs" "$ps" "$cs")" "$(ratio "$vm" "$pm" "$cm")"
done
