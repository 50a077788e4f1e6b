#!/usr/bin/env bash
# The idle benchmark, by hand: the client's CPU time from /proc over 30 s at the sign-on dialog
# (the real program against devnet on the default addresses) and with the wait dialog shown (the
# client's wait dialog in a small program of its own, shown as a print shows it), as the share of
# one core; the same picture shown as often by GTK alone (bare_spinner), the floor of the wait
# dialog's figure; then the PostMessage-to-dispatch latency on the GUI thread over 10 000 messages.
# The wait dialog and GTK alone run side by side, equally niced and free to use any core, and are
# sampled over the same windows of time: a load that comes and goes on the machine weighs on both
# alike, where rounds taken in turns each met another load. Each window's ratio is printed, then the
# medians, the quartiles and the extremes of the ratio. Runs under its own Xvfb; devnet's ports 80
# and 81 need root.
# Arguments: the seconds of a window (10), the windows (15); BUILD_DIR names the build folder (./build).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=$(realpath "${BUILD_DIR:-build}")
seconds=${1:-10}
rounds=${2:-15}

if [ -z "${IDLE_BENCH_DISPLAY:-}" ]; then
  cmake --build "$build" -j3 --target Parvel devnet idle_bench bare_spinner >/dev/null
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env IDLE_BENCH_DISPLAY=1 BUILD_DIR="$build" \
    bash "$0" "$seconds" "$rounds"
fi

# CPU time of every thread of the process so far, in nanoseconds (the scheduler's own count: clock
# ticks are too coarse for a process that runs a few milliseconds a second).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {printf "%.0f\n", n}'; }
# Samples the process for the given seconds and prints its share of one core.
share() {
  local pid=$1 t0 t1 w0 w1
  t0=$(cpu_ns "$pid"); w0=$(date +%s.%N)
  sleep "$2"
  t1=$(cpu_ns "$pid"); w1=$(date +%s.%N)
  awk -v t0="$t0" -v t1="$t1" -v w0="$w0" -v w1="$w1" \
    'BEGIN { printf "%.3f %% of one core (%.1f ms in %.1f s)\n", 100 * (t1 - t0) / 1e9 / (w1 - w0), (t1 - t0) / 1e6, w1 - w0 }'
}
# Waits until the process shows a window on the display (at most 60 s).
window_of() { timeout 60 xdotool search --sync --onlyvisible --pid "$1" >/dev/null; }

scratch=$(mktemp -d)
state=$build/devnet-bench
client=""; sampled=""
cleanup() {
  [ -n "$client" ] && kill "$client" 2>/dev/null || true
  [ -n "$sampled" ] && kill $sampled 2>/dev/null || true
  bash "$root/tests/support/devnet_default.sh" stop "$build/bin/devnet" "$state" >/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The client at its sign-on dialog, in a scratch working folder with hives and mutexes of its own.
bash "$root/tests/support/devnet_default.sh" start "$build/bin/devnet" "$state" >/dev/null
mkdir -p "$scratch/work" "$scratch/mutex"
(cd "$scratch/work" && exec env NETVANE_CA_FILE="$state/ca.pem" GDK_BACKEND=x11 \
  PARVEL_HKLM_HIVE="$scratch/hklm.hive" PARVEL_HKCU_HIVE="$scratch/hkcu.hive" PARVEL_MUTEX_DIR="$scratch/mutex" \
  PARVEL_AUTOSTART_SYSTEM="$scratch/autostart-system" PARVEL_AUTOSTART_USER="$scratch/autostart-user" \
  "$build/bin/Parvel" >"$scratch/client.log" 2>&1) &
client=$!
window_of "$client"
sleep 2  # the start's own work settles
echo "sign-on dialog: $(share "$client" 30)"
kill "$client"; client=""

# Waits until the program on the descriptor prints READY (its window shows). Arguments: the
# descriptor, the label.
ready() {
  local line=""
  read -r -t 60 line <&"$1" || true
  [ "$line" = READY ] || { echo "$2: the window did not come up"; exit 1; }
}

# The wait dialog, shown from a worker with its spinner turning; GTK alone: a window of the dialog's
# size where a worker puts the next of 12 frames, drawn once, into its 128x128 picture every 50 ms.
exec 7< <(exec env GDK_BACKEND=x11 "$build/bin/idle_bench" wait 2>/dev/null)
wait_pid=$!
exec 8< <(exec env GDK_BACKEND=x11 "$build/bin/bare_spinner" 2>/dev/null)
bare_pid=$!
sampled="$wait_pid $bare_pid"
ready 7 "wait dialog"
ready 8 "GTK alone"
sleep 2  # both starts settle
for i in $(seq "$rounds"); do
  a0=$(cpu_ns "$wait_pid"); b0=$(cpu_ns "$bare_pid"); w0=$(date +%s.%N)
  sleep "$seconds"
  a1=$(cpu_ns "$wait_pid"); b1=$(cpu_ns "$bare_pid"); w1=$(date +%s.%N)
  awk -v i="$i" -v a="$((a1 - a0))" -v b="$((b1 - b0))" -v w0="$w0" -v w1="$w1" -v f="$scratch/windows" 'BEGIN {
    wa = 100 * a / 1e9 / (w1 - w0); ba = 100 * b / 1e9 / (w1 - w0)
    printf "window %2d: wait dialog %.3f %%, GTK alone %.3f %% of one core, ratio %.2f\n", i, wa, ba, wa / ba
    printf "%.4f %.4f %.4f\n", wa, ba, wa / ba >> f }'
done
kill $sampled; sampled=""
# The value at a fraction of a column, sorted (nearest rank), in a printf format. Arguments: the
# file, the column, the fraction, the format.
rank() {
  awk -v c="$2" '{print $c}' "$1" | sort -n |
    awk -v q="$3" -v f="$4" '{v[NR] = $1} END {printf f, v[int(q * (NR - 1) + 0.5) + 1]}'
}
w=$scratch/windows
echo "wait dialog $(rank "$w" 1 0.5 %.3f) %, GTK alone $(rank "$w" 2 0.5 %.3f) % of one core (medians of $rounds" \
  "windows of $seconds s side by side); ratio median $(rank "$w" 3 0.5 %.2f), quartiles $(rank "$w" 3 0.25 %.2f) to" \
  "$(rank "$w" 3 0.75 %.2f), extremes $(rank "$w" 3 0 %.2f) to $(rank "$w" 3 1 %.2f)"

"$build/bin/idle_bench" latency
