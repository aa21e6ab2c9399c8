#!/usr/bin/env bash
# Measures the "many sprites" scene in our renderer and in LÖVE 11.4 side by side, on the
# same machine in the same run, and prints how many sprites each draws within 16.7 ms.
#   bench/peers/many_sprites.sh [build-dir]     (default: build; needs render_bench built)
#   ROUNDS=N sets how many turns each side takes (default 3).
# LÖVE runs under Xvfb with vsync off (packages love, xvfb).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/render/render_bench"
counts=(1000 5000 10000 20000 50000)

if [ ! -x "$bench" ]; then
  echo "many_sprites: $bench not found; build the render_bench target first" >&2
  exit 1
fi
for tool in love xvfb-run; do
  command -v "$tool" >/dev/null || { echo "many_sprites: $tool missing (scripts/setup installs it)" >&2; exit 1; }
done

ours="$(mktemp)"; theirs="$(mktemp)"; rounds="${ROUNDS:-3}"
trap 'rm -f "$ours" "$theirs" "$ours".* "$theirs".*' EXIT

# The two take turns, so a busy moment of the machine hits both alike; each side keeps its
# median over the rounds.
for ((r = 1; r <= rounds; r++)); do
  "$bench" --benchmark_filter='ManySprites' --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"ManySprites/ { split($1, p, "/"); print p[2], $3, $(NF-1) }' >> "$ours.all"
  xvfb-run -a -s "-screen 0 1136x640x24" love "$root/bench/peers/love_sprites" "${counts[@]}" 2>/dev/null |
    sed -n 's/^love N=\([0-9]*\) frame_ms=\([0-9.]*\) drawcalls=\([0-9]*\).*/\1 \2 \3/p' >> "$theirs.all"
done
median() {
  for n in "${counts[@]}"; do
    awk -v n="$n" '$1 == n { print $2, $3 }' "$1" | sort -g | awk -v n="$n" '{ t[NR] = $1; c = $2 }
      END { print n, t[int((NR + 1) / 2)], c }'
  done
}
median "$ours.all" > "$ours"
median "$theirs.all" > "$theirs"

# Sprites drawable within the 16.7 ms budget, by linear interpolation between measured N.
within() {
  awk -v budget=16.7 '{ n[NR] = $1; t[NR] = $2 } END {
    for (i = 1; i <= NR; i++) if (t[i] > budget) break;
    if (i == 1) { print int(n[1] * budget / t[1]); exit }
    if (i > NR) { print n[NR] "+"; exit }
    print int(n[i-1] + (n[i] - n[i-1]) * (budget - t[i-1]) / (t[i] - t[i-1])) }' "$1"
}

printf '%8s %12s %8s %12s %8s\n' "sprites" "glimmer ms" "calls" "love ms" "calls"
paste -d' ' "$ours" "$theirs" | while read -r n a ac _ b bc; do
  printf '%8s %12.2f %8s %12.2f %8s\n' "$n" "$a" "$ac" "$b" "$bc"
done
g="$(within "$ours")"; l="$(within "$theirs")"
echo "within 16.7 ms: glimmer ${g} sprites, love ${l} sprites"
awk -v g="${g%+}" -v l="${l%+}" 'BEGIN { if (l > 0) printf "ratio: %.2fx\n", g / l }'
