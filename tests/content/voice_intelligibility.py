#!/usr/bin/env python3
"""Can a listener who cannot read make out the spoken prompts? An offline speech recogniser
(PocketSphinx with its US English model) stands in for the listener: every built voice line is
decoded and recognised, and its words are compared with the words the line should say.

usage: voice_intelligibility.py --content BUILT_CONTENT --sounds content/sounds [--tools tools/]

Prints every line as heard and the word error rate over all lines; fails when that rate is
above MAX_WER, or when more lines than MAX_HALF_WRONG have more than half their words wrong
(marked "!"). Festival's HTS voice, as tools/voice.scm sets it, measures about 11 percent
with two such lines: "Cool!" alone, which the recogniser hears as "fuel" or "you will" from
every voice Debian packages here but a robotic diphone one, and "Now refrigerate the candy!",
whose "candy" comes and goes as "kanji".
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

MAX_WER = 0.20
MAX_HALF_WRONG = 2
# The listener hears every line at one ordinary level: it normalises each recording as a
# whole, so the level does not change what it hears.
LISTENING_RMS_DB = -20.0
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


def recognise(paths, rms_of, tmp):
    """What the recogniser hears of each line in paths, in their order (rms_of(path) reads
    a file's RMS level in dBFS)."""
    # The listener hears the line at 16 kHz mono as the model was trained, with a little room
    # before and after the trimmed speech. -R keeps the dither repeatable.
    names = []
    for i, path in enumerate(paths):
        names.append("line%d" % i)
        subprocess.run(["sox", "-R", path, "-r", "16000", "-c", "1", "-b", "16",
                        os.path.join(tmp, names[-1] + ".wav"),
                        "gain", "%.2f" % (LISTENING_RMS_DB - rms_of(path)), "pad", "0.3", "0.3"],
                       check=True, capture_output=True)
    with open(os.path.join(tmp, "lines"), "w") as f:
        f.write("".join(n + "\n" for n in names))
    # Each file is recognised whole, its cepstral mean taken over the whole recording as the
    # model's own settings ask: the streaming recogniser estimates that mean as it goes, and
    # a line of one or two words ends before its estimate settles. Noise removal is for
    # microphones; on clean synthetic speech it only adds chance.
    hyp = os.path.join(tmp, "heard")
    subprocess.run(["pocketsphinx_batch", "-adcin", "yes", "-cepdir", tmp, "-cepext", ".wav",
                    "-ctl", os.path.join(tmp, "lines"), "-hyp", hyp, "-logfn", os.devnull,
                    "-hmm", os.path.join(MODEL, "en-us"),
                    "-lm", os.path.join(MODEL, "en-us.lm.bin"),
                    "-dict", os.path.join(MODEL, "cmudict-en-us.dict"),
                    "-remove_noise", "no"],
                   capture_output=True, check=True)
    heard = {}
    with open(hyp) as f:
        for line in f:
            # "words of the line (lineN score)"
            text, _, rest = line.rstrip().rpartition(" (")
            heard[rest.split()[0]] = " ".join(text.split())
    return [heard.get(n, "") for n in names]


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

    built = [(name, text) for name, text in lines if os.path.isfile(os.path.join(args.content, name))]
    failures += ["%s is not built" % name for name, text in lines if (name, text) not in built]
    # One recogniser per core, each loading the model once for its share of the lines.
    shares = [built[i::os.cpu_count() or 2] for i in range(min(len(built), os.cpu_count() or 2))]

    def hear(share):
        with tempfile.TemporaryDirectory(prefix="glimmer-voices-") as tmp:
            heard = recognise([os.path.join(args.content, name) for name, _ in share],
                              lambda path: cc.sound_levels(path)[0], tmp)
        return dict(zip((name for name, _ in share), heard))
    heard_by_name = {}
    with ThreadPoolExecutor(max_workers=len(shares) or 1) as pool:
        for heard in pool.map(hear, shares):
            heard_by_name.update(heard)

    errors = total = half_wrong = 0
    for name, text in built:
        heard = heard_by_name[name]
        ref = words(text)
        wrong = word_errors(ref, words(heard))
        errors += wrong
        total += len(ref)
        bad = wrong * 2 > len(ref)
        half_wrong += bad
        print("%s %2d/%-2d %-52s heard: %s" % ("!" if bad else " ", wrong, len(ref), '"%s"' % text, heard))
    wer = errors / total if total else 1.0
    print("voice lines: %d, heard at %g dBFS RMS; words: %d, word error rate %.1f%% (at most %.0f%%); "
          "lines more than half wrong: %d (at most %d)"
          % (len(lines), LISTENING_RMS_DB, total, 100 * wer, 100 * MAX_WER, half_wrong, MAX_HALF_WRONG))
    if wer > MAX_WER:
        failures.append("word error rate %.1f%% is above %.0f%%" % (100 * wer, 100 * MAX_WER))
    if half_wrong > MAX_HALF_WRONG:
        failures.append("%d lines are more than half wrong" % half_wrong)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
