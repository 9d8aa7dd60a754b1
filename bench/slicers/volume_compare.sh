#!/bin/bash
# How much filament Vexilo's marlin-pla-1.75 profile puts into a model next
# to PrusaSlicer with the same settings (0.2 mm layers, the first one too;
# 0.45 mm beads for every feature; 2 perimeters; 3 top and 3 bottom layers;
# 20 % rectilinear infill; 1.75 mm filament, 0.4 mm nozzle; relative E;
# 200 C / 60 C; 0.8 mm retraction; no skirt, brim or support; the profile's
# start and end code, prime line included).  For closed models of
# bench_models and examples/cube-20mm.stl it prints the model's volume, each
# slicer's filament volume (every E replayed as a Marlin firmware counts it,
# M82/M83/G90/G91/G92 included), Vexilo's over PrusaSlicer's, and the wall
# time of each slicer with its ratio.
#
#   bench/slicers/volume_compare.sh [BUILD_DIR]
#
# PrusaSlicer comes from Debian: apt-get install prusa-slicer.  Without it
# only Vexilo's columns are filled.  Writes only into a temporary folder.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-build}")
cli="$build/vexilo-cli"
models_tool="$build/bench/bench_models"
figures="$build/bench/volume_figures"
profile=marlin-pla-1.75
profile_file="$root/profiles/$profile.xml"
for tool in "$cli" "$models_tool" "$figures"; do
  [ -x "$tool" ] || { echo "missing $tool: build with scripts/build $build" >&2; exit 2; }
done
[ -f "$profile_file" ] || { echo "missing $profile_file" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/models" "$work/run" "$work/prusa-data"
"$models_tool" "$work/models" || exit 1
# Models that lie as they are written: Vexilo turns a model onto its largest
# flat side as it reads it (the standing torus), PrusaSlicer does not.
models=("$work"/models/{box-12,plate-with-hole-24,cup-768,sphere-4k,torus-2k,torus-100k}.stl
        "$root/examples/cube-20mm.stl")

prusa=$(command -v prusa-slicer || true)
[ -n "$prusa" ] || echo "PrusaSlicer: not installed, skipped"

# PrusaSlicer's settings: the profile's values, and its start and end code
# (in an .ini, a text's line breaks are written \n).
write_prusa_ini() {
  python3 - "$profile_file" >"$work/prusa.ini" <<'EOF' || return 1
import html, re, sys
profile = open(sys.argv[1], encoding="utf-8").read()
def ini_text(key):  # read as written: an XML parser would turn its line breaks into blanks
    text = html.unescape(re.search(r'\s%s="([^"]*)"' % key, profile).group(1)).replace("\r", "")
    return text.replace("\\", "\\\\").replace("\n", "\\n")
print("start_gcode = " + ini_text("GCodeStartText"))
print("end_gcode = " + ini_text("GCodeEndText"))
EOF
  cat >>"$work/prusa.ini" <<'EOF'
gcode_flavor = marlin
use_relative_e_distances = 1
bed_shape = 0x0,220x0,220x220,0x220
max_print_height = 250
nozzle_diameter = 0.4
filament_diameter = 1.75
extrusion_multiplier = 1
layer_height = 0.2
first_layer_height = 0.2
extrusion_width = 0.45
first_layer_extrusion_width = 0.45
perimeter_extrusion_width = 0.45
external_perimeter_extrusion_width = 0.45
infill_extrusion_width = 0.45
solid_infill_extrusion_width = 0.45
top_infill_extrusion_width = 0.45
support_material_extrusion_width = 0.45
perimeters = 2
extra_perimeters = 0
top_solid_layers = 3
bottom_solid_layers = 3
top_solid_min_thickness = 0
bottom_solid_min_thickness = 0
fill_density = 20%
fill_pattern = rectilinear
top_fill_pattern = rectilinear
bottom_fill_pattern = rectilinear
skirts = 0
brim_width = 0
support_material = 0
temperature = 200
first_layer_temperature = 200
bed_temperature = 60
first_layer_bed_temperature = 60
retract_length = 0.8
retract_speed = 35
deretract_speed = 35
retract_before_travel = 1.5
retract_lift = 0
wipe = 0
layer_gcode = G92 E0
disable_fan_first_layers = 1
EOF
}
if [ -n "$prusa" ] && ! write_prusa_ini; then
  echo "PrusaSlicer: the settings could not be written from $profile_file, skipped"
  prusa=
fi

# Runs a command in the work folder; prints its wall seconds, or "-" when it fails.
seconds() {
  local start=$EPOCHREALTIME
  if (cd "$work/run" && "$@" >"$work/out.log" 2>&1); then
    awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
  else
    echo "$(basename "$1") failed on ${*: -1}: $(tail -n 3 "$work/out.log")" >&2
    echo -
  fi
}

filament() { # the G-code's filament volume, or "-"
  [ -s "$1" ] && "$figures" filament 1.75 "$1" || echo -
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b + 0 == 0) print "-"; else printf "%.3f", a / b }'
}

echo "Vexilo: vexilo-cli convert --profile $profile"
[ -z "$prusa" ] || echo "PrusaSlicer: $("$prusa" --help 2>&1 | grep -m 1 -o 'PrusaSlicer-[^ ]*'), --load SETTINGS.ini --export-gcode"
printf "%-20s %11s | %11s %11s %7s | %8s %8s %7s\n" model "model mm3" "Vexilo mm3" "Prusa mm3" "V / P" "Vexilo s" "Prusa s" "V / P"
for model in "${models[@]}"; do
  name=$(basename "$model" .stl)
  rm -f "$work/vexilo.gcode" "$work/prusa.gcode"
  vs=$(seconds "$cli" convert --profile "$profile" -o "$work/vexilo.gcode" "$model")
  vv=$(filament "$work/vexilo.gcode")
  if [ -n "$prusa" ]; then
    ps=$(seconds "$prusa" --datadir "$work/prusa-data" --load "$work/prusa.ini" --export-gcode \
      --output "$work/prusa.gcode" "$model")
    pv=$(filament "$work/prusa.gcode")
    printf "%-20s %11s | %11s %11s %7s | %8s %8s %7s\n" "$name" "$("$figures" model "$model")" \
      "$vv" "$pv" "$(ratio "$vv" "$pv")" "$vs" "$ps" "$(ratio "$vs" "$ps")"
  else
    printf "%-20s %11s | %11s %11s %7s | %8s %8s %7s\n" "$name" "$("$figures" model "$model")" \
      "$vv" - - "$vs" - -
  fi
done
