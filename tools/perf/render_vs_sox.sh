#!/bin/sh
# The README's 30 s demo render against sox doing a comparable job in one process: six of the
# same preset's loops mixed, a low-pass and a reverb, 30 s written as 16-bit WAV. The two run
# alternately, ROUNDS times each (default 5), and every run prints its wall and CPU seconds;
# the medians and the ratio come last.
#   tools/perf/render_vs_sox.sh BUILD_DIR [ROUNDS] [OTHER_QUORVEL ...]
# OTHER_QUORVEL: more executables (an older build) rendered in the same rounds.
set -eu
build=${1:?usage: render_vs_sox.sh BUILD_DIR [ROUNDS] [OTHER_QUORVEL ...]}
rounds=${2:-5}
shift; [ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/../.." && pwd)
audio="$build/assets/Audio/House"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# sox: six loops mixed (-m), the mix looped to past 30 s, a 5 kHz low-pass and sox's reverb.
sox_job() {
  /usr/bin/time -f "%e %U %S" -o "$out/t" sox -m "$audio/beat1.flac" "$audio/bass2.flac" "$audio/perc1.flac" \
    "$audio/pad3.flac" "$audio/lead1.flac" "$audio/vox4.flac" -b 16 "$out/sox.wav" \
    repeat 40 lowpass 5000 reverb 50 trim 0 30 >/dev/null 2>&1
  seconds
}
app_job() {
  /usr/bin/time -f "%e %U %S" -o "$out/t" "$1" --headless --script "$root/examples/demo.txt" --seconds 30 \
    --out "$out/app.wav" --seed 7 --quiet >/dev/null 2>&1
  seconds
}
# The last run's "wall user+sys" in seconds.
seconds() { awk '{printf "%.3f %.3f\n", $1, $2 + $3}' "$out/t"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

for r in $(seq "$rounds"); do
  printf "round %d sox %s\n" "$r" "$(sox_job)" | tee -a "$out/log"
  printf "round %d app %s\n" "$r" "$(app_job "$build/quorvel")" | tee -a "$out/log"
  for other in "$@"; do printf "round %d %s %s\n" "$r" "$other" "$(app_job "$other")" | tee -a "$out/log"; done
done
for who in sox app "$@"; do
  wall=$(awk -v w="$who" '$3 == w {print $4}' "$out/log" | median)
  cpu=$(awk -v w="$who" '$3 == w {print $5}' "$out/log" | median)
  awk -v w="$who" -v a="$wall" -v c="$cpu" \
    'BEGIN {printf "%-40s median wall %.3f s (%.0fx real time), CPU %.3f s (%.0fx)\n", w, a, 30 / a, c, 30 / c}'
done
