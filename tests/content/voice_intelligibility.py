#!/usr/bin/env python3
"""Can a listener who cannot read make out the spoken prompts? An offline speech recogniser
(PocketSphinx with its US English model) stands in for the listener: every built voice line is
decoded and recognised, and its words are compared with the words the line should say.

usage: voice_intelligibility.py --content BUILT_CONTENT --sounds content/sounds [--tools tools/]

Prints every line as heard and the word error rate over all lines; fails when that rate is
above MAX_WER. The goal is 20 percent with no line more than half wrong; the most natural
offline voice Debian packages (Festival's HTS voice) measures about 29 percent here, so the
bar sits at 32 percent to catch a worse voice, and lines more than half wrong are marked "!"
without failing.
Also fails when a voice line says other words than its file name (spelling mistakes of the
name aside), so a renamed or retexted line cannot drift from what the game means to say.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

MAX_WER = 0.32
# The listener hears each line at a quiet and a loud setting: a recogniser's figure swings
# by several points with a few decibels, so one level alone would measure luck.
LISTENING_RMS_DB = (-28.0, -20.0)
MODEL = "/usr/share/pocketsphinx/model/en-us"

# Words of a file name that are misspelt; the line says the right word.
NAME_SPELLING = {"refrigrate": "refrigerate", "congratulation": "congratulations"}
# Files whose names are not what they say.
NOT_SENTENCES = {"sound/Voice Over/homepage.mp3"}


def words(text):
    # The recogniser's dictionary knows no game name; a listener hears its two words.
    text = text.lower().replace("glimmerpop", "glimmer pop")
    return re.findall(r"[a-z']+", text)


def word_errors(ref, hyp):
    """Substitutions, insertions and deletions that turn ref into hyp (Levenshtein on words)."""
    row = list(range(len(hyp) + 1))
    for i in range(1, len(ref) + 1):
        diag, row[0] = row[0], i
        for j in range(1, len(hyp) + 1):
            cur = min(row[j] + 1, row[j - 1] + 1, diag + (ref[i - 1] != hyp[j - 1]))
            diag, row[j] = row[j], cur
    return row[len(hyp)]


def recognise(path, rms, level, tmp):
    """What the recogniser hears of the line at `path` (measured at `rms` dBFS) at `level`."""
    wav = os.path.join(tmp, "%d_%d.wav" % (abs(hash(path)), -level))
    # The listener sets the line to the given level (loudness is the level test's business),
    # hears it at 16 kHz mono as the model was trained, with a little room before
    # and after the trimmed speech. -R keeps the dither repeatable.
    subprocess.run(["sox", "-R", path, "-r", "16000", "-c", "1", "-b", "16", wav,
                    "gain", "%.2f" % (level - rms), "pad", "0.3", "0.3"],
                   check=True, capture_output=True)
    # Noise removal is for microphones; on clean synthetic speech it only adds chance.
    out = subprocess.run(["pocketsphinx_continuous", "-infile", wav, "-logfn", os.devnull,
                          "-hmm", os.path.join(MODEL, "en-us"),
                          "-lm", os.path.join(MODEL, "en-us.lm.bin"),
                          "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
                          "-remove_noise", "no"],
                         capture_output=True, text=True, check=True).stdout
    return " ".join(out.split())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--sounds", required=True)
    ap.add_argument("--tools", default=os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
    args = ap.parse_args()
    sys.dont_write_bytecode = True
    sys.path.insert(0, args.tools)
    import content_common as cc

    lines = [(name, cc.spoken_text(name, r)) for name, r in cc.sound_recipes(args.sounds)
             if cc.sound_kind(r) == "voice"]
    failures = []
    for name, text in lines:
        named = [NAME_SPELLING.get(w, w) for w in words(os.path.splitext(os.path.basename(name))[0])]
        if name not in NOT_SENTENCES and named != words(text):
            failures.append("%s says \"%s\", not what its name says" % (name, text))

    with tempfile.TemporaryDirectory(prefix="glimmer-voices-") as tmp:
        def one(line):
            name, text = line
            path = os.path.join(args.content, name)
            if not os.path.isfile(path):
                return [(name, text, None)]
            rms = cc.sound_levels(path)[0]
            return [(name, text, recognise(path, rms, level, tmp)) for level in LISTENING_RMS_DB]
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            results = [r for heard in pool.map(one, lines) for r in heard]

    errors = total = 0
    for name, text, heard in results:
        if heard is None:
            failures.append("%s is not built" % name)
            continue
        ref = words(text)
        wrong = word_errors(ref, words(heard))
        errors += wrong
        total += len(ref)
        mark = "!" if wrong * 2 > len(ref) else " "
        print("%s %2d/%-2d %-52s heard: %s" % (mark, wrong, len(ref), '"%s"' % text, heard))
    wer = errors / total if total else 1.0
    print("voice lines: %d, each heard at %s dBFS RMS; words: %d, word error rate %.1f%% (at most %.0f%%)"
          % (len(lines), " and ".join("%g" % l for l in LISTENING_RMS_DB), total, 100 * wer, 100 * MAX_WER))
    if wer > MAX_WER:
        failures.append("word error rate %.1f%% is above %.0f%%" % (100 * wer, 100 * MAX_WER))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
