#!/bin/bash
# vexilo-cli convert side by side with the other slicers a user might pick,
# on the same models, with comparable settings: 0.4 mm layers (the first
# one too), one 0.7 mm wall, 20 % line infill, no top or bottom layers, no
# skirt or brim.  The models are bench_models' (closed and open, from a dozen
# to two million facets: spheres, a plate with 16 holes, tori, a scan-like
# blob), PrusaSlicer's bunny, and OpenCASCADE's open samples motor, head,
# bearing, propeller and video_part, each scaled evenly to a longest side of
# 50, 100 and 140 mm and at its own size (occt-NAME-own, up to 950 mm).
# Every slicer gets each model as Vexilo lays it on the bed (lay_model), so
# all of them cut the same solid the same way up.  Vexilo runs on its
# default settings with the build volume raised to 1000 mm on every axis (a
# vexilo.xml in the folder it runs in), PrusaSlicer on a 1000 mm bed and
# CuraEngine on a 400 mm machine; the larger volume leaves Vexilo's G-code
# of a model that fits the default one unchanged.
#
# Prints, per model and slicer, wall seconds, peak memory (the largest
# resident set) and "EMPTY/REACHED": of the layers that reach the model, how
# many print nothing.  Vexilo's come from its summary; the others' are
# counted in their G-code by empty_layers (layers whose middle cuts the model
# but that have no extruding move).  The last two columns are Vexilo's time
# over the faster peer's and Vexilo's memory over the leaner peer's (each
# the better of PrusaSlicer and CuraEngine for that figure alone).
#
#   bench/slicers/compare.sh [BUILD_DIR] [NAME-PART]
#
# In the environment: VEXILO_CLI=PATH runs another vexilo-cli (an older
# build) with this build's model tools; TASKSET="taskset -c 0,1" (any command
# prefix) runs all three slicers under it, for example limited to two cores
# (Vexilo then converts on two threads).  This is a benchmark, not a test:
# the test command does not run it.  It needs GNU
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
cli=${VEXILO_CLI:-$build/vexilo-cli}
read -r -a limit <<<"${TASKSET:-}"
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
bunny=/usr/share/PrusaSlicer/shapes/bunny.stl
if [ -f "$bunny" ]; then
  "$lay_tool" "$bunny" "$work/models/bunny.stl" || exit 1
else
  echo "PrusaSlicer's bunny: $bunny missing, skipped"
fi
occt_samples=/usr/share/opencascade/data/stl
if [ -d "$occt_samples" ]; then
  for sample in motor head bearing propeller video_part; do
    for size in 50 100 140; do
      "$lay_tool" "$occt_samples/$sample.stl" "$work/models/occt-$sample-${size}mm.stl" $size || exit 1
    done
    "$lay_tool" "$occt_samples/$sample.stl" "$work/models/occt-$sample-own.stl" || exit 1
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

# vexilo-cli reads ./vexilo.xml: its defaults with a 1000 mm build volume.
(cd "$work/run" && "$cli" save-settings >/dev/null) || exit 1
sed -i 's/m_fVolume\.\([xyz]\)="[0-9.]*"/m_fVolume.\1="1000.000000"/g' "$work/run/vexilo.xml"
if [ "$(grep -o 'm_fVolume\.[xyz]="1000.000000"' "$work/run/vexilo.xml" | wc -l)" -ne 3 ]; then
  echo "could not raise m_fVolume.x/y/z in the saved vexilo.xml" >&2
  exit 1
fi

# Runs a command in the work folder, under the TASKSET prefix; prints
# "seconds megabytes", or "- -" when it fails.
measure() {
  if (cd "$work/run" && /usr/bin/time -f "%e %M" -o "$work/time" "${limit[@]}" "$@" >"$work/out.log" 2>&1); then
    read -r seconds kilobytes <"$work/time"
    echo "$seconds $(awk -v k="$kilobytes" 'BEGIN { printf "%.1f", k / 1024 }')"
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

row="%-33s %8s | %6s s %6s MB %7s | %6s s %6s MB %7s | %6s s %6s MB %7s | %6s %6s\n"
echo "Layers: EMPTY/REACHED, the layers that print nothing of those that reach the model."
echo "time/: Vexilo's time over the faster peer's; mem/: Vexilo's memory over the leaner peer's."
[ ${#limit[@]} -eq 0 ] || echo "All slicers run under: ${limit[*]}"
printf "%-33s %8s | %-25s | %-25s | %-25s | %6s %6s\n" model facets Vexilo PrusaSlicer CuraEngine time/ mem/
for model in "$work"/models/*.stl; do
  name=$(basename "$model" .stl)
  [[ "$name" == *"$only"* ]] || continue
  rm -f "$work/vexilo.gcode" "$work/prusa.gcode" "$work/cura.gcode"
  read -r vs vm <<<"$(measure "$cli" convert -o "$work/vexilo.gcode" "$model")"
  ve=-
  [ "$vs" = - ] || ve=$(vexilo_empty)
  ps=- pm=- pe=- cs=- cm=- ce=-
  if [ -n "$prusa" ]; then
    read -r ps pm <<<"$(measure "$prusa" --export-gcode --bed-shape 0x0,1000x0,1000x1000,0x1000 \
      --max-print-height 1000 --layer-height $layer_height \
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
