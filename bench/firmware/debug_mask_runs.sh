#!/bin/bash
# What the firmware's command echo (debug mask M111 S7: echo, info, errors)
# costs a job of short commands: 1500 "G92 E<i>", then M114, printed by
# vexilo-cli against the real printer firmware on its simulated board in step
# with the wall clock, once with "M111 S7" as the job's first line and once
# without (the firmware's own mask, 0).  Prints the seconds of each print
# (connection included) and the job lines per second of each.
#
#   bench/firmware/debug_mask_runs.sh [BUILD_DIR] [RUNS]
set -u
build=$(realpath "${1:-build}")
runs=${2:-2}
here=$(cd "$(dirname "$0")" && pwd)
firmware=$(realpath "${VEXILO_FIRMWARE_DIR:-$here/../../../shared/firmware}")
sim="$build/marlin-sim"
cli="$build/vexilo-cli"
for tool in "$sim" "$cli"; do
  [ -x "$tool" ] || { echo "missing $tool: build with scripts/build $build" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
for i in $(seq 0 1499); do echo "G92 E$i"; done > "$work/body.gcode"
echo "M114" >> "$work/body.gcode"
cp "$work/body.gcode" "$work/mask-0.gcode"
{ echo "M111 S7"; cat "$work/body.gcode"; } > "$work/mask-7.gcode"

printf '%-8s %-4s %-6s %-9s %-8s %s\n' mask run exit seconds lines/s echoes
for run in $(seq 1 "$runs"); do
  for mask in 7 0; do
    "$sim" -f "$firmware/marlin-1.1.9-ramps-115200.elf" -l "$work/marlin-tty" >"$work/sim.log" 2>&1 &
    simPid=$!
    for _ in $(seq 100); do [ -e "$work/marlin-tty" ] && break; sleep 0.05; done
    lines=$(wc -l < "$work/mask-$mask.gcode")
    start=$(date +%s.%N)
    (cd "$work" && timeout 600 "$cli" print "mask-$mask.gcode" --port "$work/marlin-tty" --baud 115200 >out.log 2>err.log)
    status=$?
    end=$(date +%s.%N)
    kill "$simPid" 2>/dev/null
    wait "$simPid" 2>/dev/null
    rm -f "$work/marlin-tty"
    printf '%-8s %-4s %-6s %-9.2f %-8.0f %s\n' "M111 S$mask" "$run" "$status" \
      "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" \
      "$(awk -v a="$start" -v b="$end" -v n="$lines" 'BEGIN { print n / (b - a) }')" "$(grep -c 'Echo >>' "$work/out.log")"
  done
done
