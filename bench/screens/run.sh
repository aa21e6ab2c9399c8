#!/usr/bin/env bash
# Every screen's frame cost as a child plays it: the whole game of each kind (the full
# end-to-end scripts) with every frame drawn, at a phone and a tablet frame, printing per
# screen the draw median and p95 (rasterising included), the area drawn per frame (in
# screens), draw calls, texture uploads and the worst update frame.
#   bench/screens/run.sh [build-dir]          (default: build; needs glimmerpop-run and content)
#   FRAMES="1136x640 2048x1536"  frames to play at    THREADS=2  Mesa rasteriser threads
#   DRAWS_MOST=N  also each screen's N nodes drawing the most and its area without the
#                 full-screen overlays (the gift, dialogs and their shade, the flower
#                 reward, writing on the box, the album); what a still part draws (its copy,
#                 and the kept draws it draws again) counts for its end mark, engine::StillMark
#   SLOW_UPDATES=MS  also every frame whose update takes at least MS, with its longest steps
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
runner="$build/apps/glimmerpop-run/glimmerpop-run"
[ -x "$runner" ] || { echo "screens: $runner not found; build glimmerpop-run first" >&2; exit 1; }
export LP_NUM_THREADS="${THREADS:-2}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
most=()
[ -n "${DRAWS_MOST:-}" ] && most=(--draws-most "$DRAWS_MOST" --overlay RewardLayer --overlay MyDialog --overlay FlowerLayer
        --overlay WriteLayer --overlay AblumLayer --overlay shade)
[ -n "${SLOW_UPDATES:-}" ] && most+=(--slow-updates "$SLOW_UPDATES")
for frame in ${FRAMES:-1136x640 2048x1536}; do
  for script in "$root"/tests/e2e/full_*.script; do
    name="$(basename "$script" .script)"
    echo "== $name at $frame (LP_NUM_THREADS=$LP_NUM_THREADS)"
    "$runner" --frame "$frame" --content "$build/content" --data-dir "$work/$name-$frame" \
      --screenshot-dir "$work/shots" --script "$script" --render-every 1 --stats "${most[@]}" 2>/dev/null |
      sed -n -e 's/^stats: //p' -e '/^slow update/p'
  done
done
