#!/usr/bin/env python3
"""What the picture sets cost: start-up time, peak memory of a whole game and content on disk
per density, measured on whole runs of the headless runner.

usage: bench/density/density.py [BUILD_DIR] [--script FILE] [--rounds N] [--content-build]

  start-up   wall time from start to the home screen, median of N rounds per frame (the frames
             take turns, so a busy moment of the machine hits all alike)
  memory     peak resident memory of one whole game (default tests/e2e/full_lollipop.script)
             per frame, and on the 1136x640 frame with each set forced, whose taps land the
             same on every set; the ratio is to the 1x run at 1136x640
  disk       bytes of the pictures of each set in the built content
  --content-build  also times the content pack built from scratch on two cores
             (taskset -c 0,1) in a fresh folder, as CI's machine would
"""

import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HOME_SCRIPT = "until-screen HomeLayer 7\n"
START_FRAMES = ["1136x640", "2048x1536", "3840x2400"]
GAME_RUNS = [("1136x640", None), ("2048x1536", None), ("3840x2400", None),
             ("1136x640", 2), ("1136x640", 3)]


def run(runner, content, frame, script, density=None):
    """(seconds, peak resident KB, exit status, last error line) of one run."""
    cmd = [runner, "--frame", frame, "--content", content, "--script", script]
    if density:
        cmd += ["--density", str(density)]
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, err = proc.communicate()
    seconds = time.monotonic() - t0
    # the child's own peak: each run is waited for alone, so the maximum grows only with it
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    lines = [l for l in err.decode("utf-8", "replace").splitlines() if ".script:" in l]
    return seconds, peak, proc.returncode, lines[-1] if lines else ""


def peak_of(runner, content, frame, script, density=None):
    # RUSAGE_CHILDREN keeps the largest child so far; a fresh interpreter measures one run.
    code = ("import sys; sys.path.insert(0, %r); import density as d; "
            "r = d.run(%r, %r, %r, %r, %r); print(r[1], r[2]); print(r[3])"
            % (os.path.dirname(os.path.abspath(__file__)), runner, content, frame, script, density))
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True).stdout.splitlines()
    kb, status = (int(v) for v in out[0].split())
    return kb, status, out[1] if len(out) > 1 else ""


def picture_bytes(content):
    sets = {"1x": 0, "2x": 0, "3x": 0}
    for d, _dirs, files in os.walk(content):
        rel = os.path.relpath(d, content).split(os.sep)[0]
        key = rel if rel in ("2x", "3x") else "1x"
        for f in files:
            if f.lower().endswith((".png", ".jpg")) or (key != "1x" and f.endswith(".plist")):
                sets[key] += os.path.getsize(os.path.join(d, f))
    return sets


def content_build_seconds():
    tmp = tempfile.mkdtemp(prefix="glimmer-content-build-")
    try:
        subprocess.run(["cmake", "-S", ROOT, "-B", tmp, "-G", "Ninja", "-DGLIMMER_BUILD_TESTS=OFF",
                        "-DGLIMMER_BUILD_BENCH=OFF"], check=True, stdout=subprocess.DEVNULL)
        t0 = time.monotonic()
        subprocess.run(["taskset", "-c", "0,1", "cmake", "--build", tmp, "--target", "content",
                        "--", "-j2"], check=True, stdout=subprocess.DEVNULL)
        return time.monotonic() - t0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    ap.add_argument("--script", default=os.path.join(ROOT, "tests", "e2e", "full_lollipop.script"))
    ap.add_argument("--rounds", type=int, default=7)
    ap.add_argument("--content-build", action="store_true")
    a = ap.parse_args()
    runner = os.path.join(a.build, "apps", "glimmerpop-run", "glimmerpop-run")
    content = os.path.join(a.build, "content")
    if not os.access(runner, os.X_OK):
        sys.exit("density: %s not found; build first" % runner)

    with tempfile.NamedTemporaryFile("w", suffix=".script", delete=False) as f:
        f.write(HOME_SCRIPT)
        home = f.name
    try:
        times = {frame: [] for frame in START_FRAMES}
        for _ in range(a.rounds):
            for frame in START_FRAMES:
                times[frame].append(run(runner, content, frame, home)[0])
    finally:
        os.remove(home)
    base = statistics.median(times["1136x640"])
    print("start-up to the home screen (median of %d)" % a.rounds)
    for frame in START_FRAMES:
        m = statistics.median(times[frame])
        print("  %-10s %6.3f s  %.2fx" % (frame, m, m / base))

    print("peak resident memory, one game: %s" % os.path.relpath(a.script, ROOT))
    first = None
    for frame, density in GAME_RUNS:
        kb, status, where = peak_of(runner, content, frame, a.script, density)
        first = first or kb
        label = frame + (" %dx set" % density if density else "")
        note = "whole game" if status == 0 else "stopped: " + where.split(": ", 1)[-1]
        print("  %-18s %7.1f MB  %.2fx  %s" % (label, kb / 1024.0, kb / first, note))

    sets = picture_bytes(content)
    print("pictures on disk")
    for key in ("1x", "2x", "3x"):
        print("  %s  %6.1f MB" % (key, sets[key] / 1048576.0))
    if a.content_build:
        print("content pack from scratch on 2 cores: %.0f s" % content_build_seconds())
    return 0


if __name__ == "__main__":
    sys.exit(main())
