#!/usr/bin/env bash
# Measures the "many sprites" scene in our renderer, in LÖVE 11.4 and in SDL2's own GLES2
# renderer side by side, on the same machine in the same run, and prints how many sprites
# each draws within 16.7 ms. Every side presents each frame in a window under Xvfb with vsync
# off; our headless figure (no window, no present) is printed as a second line. Each round's
# figure is printed too, and the ratios within each round: on a shared machine the rounds differ
# by a fifth or more, so read the spread before a single figure.
#   bench/peers/many_sprites.sh [build-dir]   (default: build; needs render_bench and sdl_sprites)
#   ROUNDS=N  turns each side takes (default 3)
#   THREADS=N Mesa's software rasteriser threads for every side (LP_NUM_THREADS; default 2,
#             our stand-in for a phone's budget)
#   CPUS=LIST every side, its X server included, runs on these cores only (taskset's list,
#             e.g. 10-13): on a shared machine a quiet set of cores steadies the figures
set -euo pipefail
if [ -n "${CPUS:-}" ] && [ -z "${MANY_SPRITES_PINNED:-}" ]; then
  MANY_SPRITES_PINNED=1 exec taskset -c "$CPUS" "$0" "$@"
fi

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/render/render_bench"
sdl="$build/bench/peers/sdl_sprites"
# Dense around the 16.7 ms crossing (2,000 to 3,000 sprites on a 2-thread budget).
counts=(1000 2000 3000 4000 6000 10000)
filter="ManySprites/($(IFS='|'; echo "${counts[*]}"))/"
export LP_NUM_THREADS="${THREADS:-2}"

for f in "$bench" "$sdl"; do
  [ -x "$f" ] || { echo "many_sprites: $f not found; build render_bench and sdl_sprites first" >&2; exit 1; }
done
for tool in love xvfb-run; do
  command -v "$tool" >/dev/null || { echo "many_sprites: $tool missing (scripts/setup installs it)" >&2; exit 1; }
done

work="$(mktemp -d)"; rounds="${ROUNDS:-3}"
trap 'rm -rf "$work"' EXIT
xvfb() { xvfb-run -a -s "-screen 0 1136x640x24" "$@"; }

# Each side prints "N ms calls" lines.
ours_csv() {
  awk -F, '/^name,/ { for (i = 1; i <= NF; i++) if ($i == "\"drawCalls\"") calls = i }
    /^"ManySprites/ { split($1, p, "/"); print p[2], $3, $calls }'
}
ours() { "$bench" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null | ours_csv; }
ours_window() {
  GLIMMER_BENCH_WINDOW=1 xvfb "$bench" --benchmark_filter="$filter" --benchmark_format=csv 2>/dev/null | ours_csv
}
love_side() {
  xvfb love "$root/bench/peers/love_sprites" "${counts[@]}" 2>/dev/null |
    sed -n 's/^love N=\([0-9]*\) frame_ms=\([0-9.]*\) drawcalls=\([0-9]*\).*/\1 \2 \3/p'
}
sdl_side() { xvfb "$sdl" "$1" "${counts[@]}" 2>/dev/null | sed -n 's/^sdl N=\([0-9]*\) frame_ms=\([0-9.]*\).*/\1 \2 -/p'; }

sides=(window headless love sdl-linear sdl-nearest)
# The sides take turns, so a busy moment of the machine hits all alike; each keeps its median.
# Every round is also kept on its own ("$side.<round>"), to show how far the rounds differ.
for ((r = 1; r <= rounds; r++)); do
  ours_window > "$work/window.$r"
  ours > "$work/headless.$r"
  love_side > "$work/love.$r"
  sdl_side linear > "$work/sdl-linear.$r"
  sdl_side nearest > "$work/sdl-nearest.$r"
  for s in "${sides[@]}"; do cat "$work/$s.$r" >> "$work/$s"; done
done

median() {
  for n in "${counts[@]}"; do
    awk -v n="$n" '$1 == n { print $2, $3 }' "$1" | sort -g | awk -v n="$n" '{ t[NR] = $1; c = $2 }
      END { if (NR) print n, t[int((NR + 1) / 2)], c }'
  done
}
# Sprites drawable within the 16.7 ms budget, by linear interpolation between measured N.
within() {
  awk -v budget=16.7 '{ n[NR] = $1; t[NR] = $2 } END {
    if (NR == 0) { print 0; exit }
    for (i = 1; i <= NR; i++) if (t[i] > budget) break;
    if (i == 1) { print int(n[1] * budget / t[1]); exit }
    if (i > NR) { print n[NR] "+"; exit }
    print int(n[i-1] + (n[i] - n[i-1]) * (budget - t[i-1]) / (t[i] - t[i-1])) }' "$1"
}

echo "LP_NUM_THREADS=$LP_NUM_THREADS, $rounds rounds${CPUS:+, cores $CPUS}, frame ms (median) per sprite count"
printf '%-12s' "sprites"; for n in "${counts[@]}"; do printf '%9s' "$n"; done
printf '%12s  %s\n' "in 16.7 ms" "(each round)"
declare -A best
for s in "${sides[@]}"; do
  median "$work/$s" > "$work/$s.median"
  best[$s]="$(within "$work/$s.median")"
  each=""
  for ((r = 1; r <= rounds; r++)); do each+=" $(within "$work/$s.$r")"; done
  printf '%-12s' "$s"
  awk '{ printf "%9.2f", $2 }' "$work/$s.median"
  printf '%12s  (%s)\n' "${best[$s]}" "${each# }"
  echo "${each# }" > "$work/$s.rounds"
done
ratio() { awk -v a="${best[$1]%+}" -v b="${best[$2]%+}" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else printf "-" }'; }
echo "ours (window) against love: $(ratio window love), sdl linear: $(ratio window sdl-linear), sdl nearest: $(ratio window sdl-nearest)"
echo "ours (headless) against love: $(ratio headless love)"
# The sides of one round ran minutes apart at most, so a ratio within a round is less at the
# mercy of the machine's load than a ratio of medians.
round_ratio() {
  paste -d' ' <(tr ' ' '\n' < "$work/$1.rounds") <(tr ' ' '\n' < "$work/$2.rounds") |
    awk '{ a = $1; b = $2; sub(/\+$/, "", a); sub(/\+$/, "", b); if (b > 0) print a / b }' | sort -g |
    awk '{ r[NR] = $1 } END { if (NR) printf "%.2fx (%.2f-%.2f)", r[int((NR + 1) / 2)], r[1], r[NR]; else printf "-" }'
}
echo "per round, ours (window) against love: $(round_ratio window love), sdl nearest: $(round_ratio window sdl-nearest)"
