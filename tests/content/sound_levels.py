#!/usr/bin/env python3
"""Loudness of the built sounds, as a phone speaker plays them: every voice line at least
6 dB louder (RMS) than any music loop, every effect between the quietest voice and the
loudest music, and nothing within 1 dB of full scale once decoded.

usage: sound_levels.py --content BUILT_CONTENT --sounds content/sounds [--tools tools/]

Prints the RMS and peak of every sound in dBFS and the figures per kind.
"""

import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

VOICE_OVER_MUSIC_DB = 6.0
MAX_PEAK_DB = -1.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--sounds", required=True)
    ap.add_argument("--tools", default=os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
    args = ap.parse_args()
    sys.dont_write_bytecode = True
    sys.path.insert(0, args.tools)
    import content_common as cc

    sounds = [(name, cc.sound_kind(r)) for name, r in cc.sound_recipes(args.sounds)]
    present = [(n, k) for n, k in sounds if os.path.isfile(os.path.join(args.content, n))]
    failures = ["%s is not built" % n for n, k in sounds if (n, k) not in present]
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        measured = list(pool.map(lambda s: cc.sound_levels(os.path.join(args.content, s[0])), present))

    by_kind = {"voice": [], "effect": [], "music": []}
    for (name, kind), (rms, peak) in zip(present, measured):
        by_kind[kind].append((rms, name))
        print("%-7s RMS %6.1f  peak %5.1f dBFS  %s" % (kind, rms, peak, name))
        if peak >= MAX_PEAK_DB:
            failures.append("%s peaks at %.1f dBFS (below %.0f wanted)" % (name, peak, MAX_PEAK_DB))
    for kind, values in by_kind.items():
        if values:
            print("%s RMS: %.1f to %.1f dBFS" % (kind, min(values)[0], max(values)[0]))
    if by_kind["voice"] and by_kind["music"]:
        quietest_voice = min(by_kind["voice"])
        loudest_music = max(by_kind["music"])
        if quietest_voice[0] < loudest_music[0] + VOICE_OVER_MUSIC_DB:
            failures.append("%s (RMS %.1f) is not %.0f dB louder than %s (RMS %.1f)"
                            % (quietest_voice[1], quietest_voice[0], VOICE_OVER_MUSIC_DB,
                               loudest_music[1], loudest_music[0]))
        for rms, name in by_kind["effect"]:
            if not loudest_music[0] <= rms <= quietest_voice[0]:
                failures.append("effect %s (RMS %.1f) is not between the music (%.1f) and the voices (%.1f)"
                                % (name, rms, loudest_music[0], quietest_voice[0]))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
