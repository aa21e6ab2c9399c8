#!/usr/bin/env bash
# The desktop window's frame rate: the game in its window under Xvfb (as a desktop shows it,
# presenting every frame), from the first frame on for SPAN seconds, printing one line: frames per
# second, the median, p99 and worst time between frames, the frames over 20 ms and the swap
# interval the driver gave (0: no vsync offered, the loop paces itself).
#   bench/window/frames.sh [build-dir]   (default: build; needs glimmerpop and its content)
#   SPAN=N  seconds measured (default 15)   THREADS=N  Mesa rasteriser threads (default 2)
#   ROUNDS=N    runs, one line each (default 3)   SIZE=WxH  window (default 1136x640)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
program="$build/apps/glimmerpop/glimmerpop"
[ -x "$program" ] || { echo "frames: $program not found; build glimmerpop first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "frames: xvfb-run missing (scripts/setup installs it)" >&2; exit 1; }
export LP_NUM_THREADS="${THREADS:-2}"
size="${SIZE:-1136x640}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
echo "LP_NUM_THREADS=$LP_NUM_THREADS, window $size, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= ${ROUNDS:-3}; r++)); do
  xvfb-run -a -s "-screen 0 ${size}x24" "$program" --size "$size" --mute --data-dir "$work/data-$r" \
    --content "$build/content" --measure-frames "${SPAN:-15}" 2>/dev/null | grep '^frames:'
done
