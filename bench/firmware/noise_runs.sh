#!/bin/bash
# The counting job (1500 relative 0.1 mm moves, then M114) printed by
# vexilo-cli through the line-noise relay, for each firmware, noise rate and
# seed.  Prints one row per run and a summary per firmware and rate.
#
# Firmware (FIRMWARES, default "marlin crlf rs"):
#   marlin  the real printer firmware on its simulated board; a run is exact
#           when it ends at X:75.00 Y:75.00 and the print exits 0
#   crlf    the firmware simulator ending its replies with "\r\n"
#   rs      the firmware simulator asking for lines with "rs N"
# For the simulator a run is exact when the print exits 0, the lines it took
# after the last counter reset are the job's, once each and in order, and
# no fragment of a damaged line moved it.
#
#   bench/firmware/noise_runs.sh [BUILD_DIR] [SEEDS] [RATES...]
#   FIRMWARES="crlf rs" bench/firmware/noise_runs.sh build 20 0.02 0.05
set -u
build=$(realpath "${1:-build}")
seeds=${2:-20}
shift 2 2>/dev/null
rates=("${@:-0.02 0.05}")
[ $# -eq 0 ] && rates=(0.02 0.05)
here=$(cd "$(dirname "$0")" && pwd)
firmware=$(realpath "${VEXILO_FIRMWARE_DIR:-$here/../../../shared/firmware}")
sim="$build/marlin-sim"
other="$build/bench/firmware_sim"
cli="$build/vexilo-cli"
read -r -a firmwares <<< "${FIRMWARES:-marlin crlf rs}"
tools=("$cli")
for kind in "${firmwares[@]}"; do
  case $kind in
    marlin) tools+=("$sim") ;;
    crlf|rs) tools+=("$other") ;;
    *) echo "unknown firmware $kind (marlin, crlf, rs)" >&2; exit 2 ;;
  esac
done
for tool in "${tools[@]}"; do
  [ -x "$tool" ] || { echo "missing $tool: build with scripts/build $build" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
{
  echo "G91"
  for i in $(seq 0 1499); do
    if (( i % 2 == 0 )); then echo "G1 X0.1 F6000"; else echo "G1 Y0.1 F6000"; fi
  done
  echo "G90"
  echo "M114"
} > "$work/job.gcode"

printf '%-7s %-6s %-5s %-6s %-9s %-8s %-8s %s\n' fw rate seed exact corrupted resends seconds end
for kind in "${firmwares[@]}"; do
for rate in "${rates[@]}"; do
  exact=0
  for seed in $(seq 1 "$seeds"); do
    rm -f "$work/accepted" "$work/stray"
    case $kind in
      marlin) "$sim" -f "$firmware/marlin-1.1.9-ramps-115200.elf" -l "$work/marlin-tty" --fast >"$work/sim.log" 2>&1 & ;;
      crlf) "$other" "$work/marlin-tty" "$work/accepted" "$work/stray" --crlf >"$work/sim.log" 2>&1 & ;;
      rs) "$other" "$work/marlin-tty" "$work/accepted" "$work/stray" --rs >"$work/sim.log" 2>&1 & ;;
    esac
    simPid=$!
    for _ in $(seq 100); do [ -e "$work/marlin-tty" ] && break; sleep 0.05; done
    /usr/bin/python3 "$firmware/noise-relay.py" "$work/marlin-tty" "$work/noisy-tty" --rate "$rate" \
      --seed "$seed" --log "$work/relay.log" >/dev/null 2>&1 &
    relayPid=$!
    for _ in $(seq 100); do [ -L "$work/noisy-tty" ] && break; sleep 0.05; done
    start=$(date +%s.%N)
    (cd "$work" && timeout 600 "$cli" print job.gcode --port "$work/noisy-tty" --baud 115200 >out.log 2>err.log)
    status=$?
    end=$(date +%s.%N)
    kill "$relayPid" "$simPid" 2>/dev/null
    wait "$relayPid" "$simPid" 2>/dev/null
    rm -f "$work/marlin-tty" "$work/noisy-tty"
    ok=no
    if [ "$kind" = marlin ]; then
      position=$(grep -o 'Received:X:[0-9.-]* Y:[0-9.-]*' "$work/out.log" | tail -1 | sed 's/Received://')
      if [ $status -eq 0 ] && [ "$position" = "X:75.00 Y:75.00" ]; then ok=yes; fi
    else
      taken=$(wc -l < "$work/accepted" 2>/dev/null || echo 0)
      strays=$(wc -l < "$work/stray" 2>/dev/null || echo 0)
      position="taken $taken of $(wc -l < "$work/job.gcode"), stray moves $strays"
      if [ $status -eq 0 ] && cmp -s "$work/accepted" "$work/job.gcode" && [ "$strays" -eq 0 ]; then ok=yes; fi
    fi
    [ $ok = yes ] && exact=$((exact + 1))
    [ $status -ne 0 ] && position="exit $status: $(tail -1 "$work/err.log")"
    corrupted=$(grep -c ' corrupt #' "$work/relay.log")
    resends=$(grep -Ec 'Received:(Resend|rs)' "$work/out.log")
    printf '%-7s %-6s %-5s %-6s %-9s %-8s %-8.1f %s\n' "$kind" "$rate" "$seed" "$ok" "$corrupted" "$resends" \
      "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$position"
  done
  echo "$kind rate $rate: $exact of $seeds runs exact"
done
done
