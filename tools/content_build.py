#!/usr/bin/env python3
"""Builds one content file from its job file (written by content_plan.py).

usage: content_build.py JOB.json

Job kinds: picture (SVG, optionally a template filled with parameters, rendered by
rsvg-convert at the job's density; .jpg goes through netpbm, .png through pngquant when a
palette keeps its quality, its clear margins measured), margins (the measured margins of every
PNG joined into one index), sheet (frames trimmed and packed into one texture plus a plist),
sound (a voice line spoken by Festival, sox effect layers or a sox-synthesised melody, encoded by lame),
layout (JSON checked, then copied) and copy (plists checked, then copied).
Outputs are written to a temporary name and renamed, so a failed step never leaves a file
that looks built. External programs get argument lists, never a shell line.
"""

import base64
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True   # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_common as cc  # noqa: E402

RATE = 44100
# pngquant's quality floor (0-100) for a palette PNG; below it the picture stays truecolour.
PALETTE_MIN_QUALITY = 90
# A picture's clear margins are left undrawn when they hold at least this share of its area;
# below it the index would grow for no measurable saving.
TRIM_MIN_SAVING = 0.05
# A picture whose drawn box is still mostly clear (a spoon lying across it) is drawn as this
# many bands of rows, each cut to its own columns, when they leave out at least
# BANDS_MIN_SAVING more of the box.
BANDS = 8
BANDS_MIN_SAVING = 0.10


def run(cmd, stdin=None):
    proc = subprocess.run(cmd, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], proc.stderr.decode("utf-8", "replace").strip()))
    return proc.stdout


def svg_text(source, params):
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if params is None:
        return text
    return cc.fill_template(text, params, os.path.basename(source))


def render_png(svg, out_png, scale=1.0, background=None):
    cmd = ["rsvg-convert", "--format=png", "-o", out_png]
    if scale != 1.0:
        cmd += ["--zoom=%g" % scale]
    if background:
        cmd += ["--background-color=" + background]
    run(cmd, stdin=svg.encode("utf-8"))


def palette_png(png, tmp):
    """Replaces `png` by a palette PNG when pngquant keeps it close to the original: flat art
    shrinks to a third, while a picture whose gradients would band stays truecolour."""
    small = os.path.join(tmp, "palette.png")
    # Speed 8 costs a fifth of the default's time for files a little larger: with three
    # sets to quantise, that keeps the content build short on a two-core machine.
    proc = subprocess.run(["pngquant", "--quality=%d-100" % PALETTE_MIN_QUALITY, "--speed=8",
                           "--strip", "--skip-if-larger", "--output", small, "--", png],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # 98: no smaller; 99: below the quality floor. Both keep the truecolour file.
    if proc.returncode == 0 and os.path.isfile(small):
        os.replace(small, png)
    elif proc.returncode not in (98, 99):
        raise RuntimeError("pngquant failed: %s" % proc.stderr.decode("utf-8", "replace").strip())


def build_picture(job, tmp):
    params = job["params"]
    scale = float((params or {}).get("scale", 1.0)) * job.get("density", 1)
    svg = svg_text(job["source"], params)
    out = job["out"]
    if out.lower().endswith(".jpg"):
        png = os.path.join(tmp, "flat.png")
        render_png(svg, png, scale, background=(params or {}).get("jpg_background", "white"))
        ppm = run(["pngtopnm", png])
        jpg = run(["pnmtojpeg", "--quality=88", "--optimize"], stdin=ppm)
        with open(tmp_out(out), "wb") as f:
            f.write(jpg)
    else:
        render_png(svg, tmp_out(out), scale)
        palette_png(tmp_out(out), tmp)
        write_margins(job["margins_out"], drawn_boxes(tmp_out(out)))
        if "opaque_out" in job:
            size = cc.png_size(tmp_out(out))
            write_margins(job["opaque_out"], [size + box for box in cc.opaque_boxes(tmp_out(out))])


def drawn_boxes(png):
    """[(width, height, left, top, box width, box height)] in pixels: the parts of `png` a
    sprite has to draw, its pixels that are not fully transparent with one clear pixel around
    them (so bilinear sampling at a cut reads only clear texels, as it would past it): one box,
    or BANDS bands of rows where they leave out BANDS_MIN_SAVING more of it, each band cut to
    the columns of its rows and of the row on either side. None when neither saves enough (the
    box TRIM_MIN_SAVING of the picture)."""
    w, h, rows = cc.alpha_rows(png)
    spans = []  # per row: (first, last) column that is not clear, or None
    for row in rows:
        rest = row.lstrip(b"\0")
        spans.append((w - len(rest), len(row.rstrip(b"\0")) - 1) if rest else None)
    drawn = [y for y in range(h) if spans[y]]
    if not drawn:
        return None  # all clear: drawn whole, as before

    def box(top, bottom):  # rows top..bottom-1, their columns with one clear one around
        near = [spans[y] for y in range(max(0, top - 1), min(h, bottom + 1)) if spans[y]]
        if not near:
            return None
        left = max(0, min(s[0] for s in near) - 1)
        right = min(w, max(s[1] for s in near) + 2)
        return w, h, left, top, right - left, bottom - top

    top, bottom = max(0, drawn[0] - 1), min(h, drawn[-1] + 2)
    whole = box(top, bottom)
    step = -(-(bottom - top) // BANDS)
    bands = [b for b in (box(y, min(bottom, y + step)) for y in range(top, bottom, step)) if b]
    if sum(b[4] * b[5] for b in bands) <= (1 - BANDS_MIN_SAVING) * whole[4] * whole[5]:
        return bands
    return whole if whole[4] * whole[5] <= (1 - TRIM_MIN_SAVING) * w * h else None


def write_margins(path, boxes):
    """The lines of a picture in an index (none when the picture is drawn whole): one box, or
    a list of them (opaque art); the index job joins them."""
    if boxes is None:
        boxes = []
    elif not isinstance(boxes, list):
        boxes = [boxes]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "w", encoding="utf-8") as f:
        f.write("\n".join("%d %d %d %d %d %d" % box for box in boxes))
    os.replace(path + ".part", path)


def build_margins(job, tmp):
    """The picture margins index: per line the picture's width and height, then the box a
    sprite draws (left, top, width, height; pixels, top-left origin), then the built name."""
    join_boxes(job, "# picture margins: WIDTH HEIGHT LEFT TOP BOX_WIDTH BOX_HEIGHT NAME (pixels)")


def build_opaque(job, tmp):
    """The opaque art index: the same lines, one per box of fully opaque pixels (the largest
    first, a few more where they are worth it)."""
    join_boxes(job, "# opaque art: WIDTH HEIGHT LEFT TOP BOX_WIDTH BOX_HEIGHT NAME (pixels)")


def join_boxes(job, header):
    lines = [header]
    for name, path in job["entries"]:
        with open(path, encoding="utf-8") as f:
            boxes = f.read().split("\n")
        lines += ["%s %s" % (box.strip(), name) for box in boxes if box.strip()]
    with open(tmp_out(job["out"]), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def pack_shelves(sizes, padding, max_width):
    """Places rectangles left to right in rows, tallest first; returns positions and sheet size."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], i))
    pos = [None] * len(sizes)
    x = y = row_h = width = 0
    for i in order:
        w, h = sizes[i]
        if x > 0 and x + w + padding > max_width:
            y += row_h + padding
            x = row_h = 0
        pos[i] = (x, y)
        x += w + padding
        row_h = max(row_h, h)
        width = max(width, x - padding)
    return pos, (width, y + row_h)


def opaque_box(png, tmp):
    """(left, top, width, height) of the pixels of `png` that are not fully transparent; the
    whole picture when none is."""
    alpha = os.path.join(tmp, "alpha.pgm")
    with open(alpha, "wb") as f:
        f.write(run(["pngtopnm", "-alpha", png]))
    w, h = cc.png_size(png)
    proc = subprocess.run(["pnmcrop", "-black", "-reportfull", alpha],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    fields = proc.stdout.split()
    if proc.returncode != 0 or len(fields) < 6:
        return 0, 0, w, h      # all transparent (or nothing to cut): keep the frame whole
    left, _right, top, _bottom, cw, ch = (int(v) for v in fields[:6])
    return -left, -top, cw, ch


def build_sheet(job, tmp):
    """Frames trimmed of their transparent border and packed; the plist keeps each frame's
    offset and untrimmed size, so a sprite shows it exactly where the whole frame would be."""
    frames = job["frames"]
    pngs, boxes, full = [], [], []
    for i, fr in enumerate(frames):
        png = os.path.join(tmp, "f%d.png" % i)
        render_png(svg_text(fr["source"], fr["params"]), png,
                   float(fr["params"].get("scale", 1.0)) * job.get("density", 1))
        pngs.append(png)
        full.append(cc.png_size(png))
        boxes.append(opaque_box(png, tmp) if job.get("trim", True) else (0, 0) + full[-1])
    sizes = [(w, h) for _l, _t, w, h in boxes]
    pos, (W, H) = pack_shelves(sizes, job["padding"], job["max_width"])
    if H > job.get("max_height", 2048):
        # phones are only sure to take textures up to 2048 on a side
        raise ValueError("the sheet would be %dx%d; split it or make its frames smaller" % (W, H))
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (W, H)]
    for png, (x, y), (left, top, w, h), (fw, fh) in zip(pngs, pos, boxes, full):
        with open(png, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        # a viewport onto the opaque part of the whole frame
        parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%d %d %d %d">'
                     '<image width="%d" height="%d" href="data:image/png;base64,%s"/></svg>'
                     % (x, y, w, h, left, top, w, h, fw, fh, data))
    parts.append("</svg>")
    texture_out = job["texture_out"]
    os.makedirs(os.path.dirname(texture_out), exist_ok=True)
    render_png("".join(parts), tmp_out(texture_out))
    palette_png(tmp_out(texture_out), tmp)
    frame_dict = {}
    for fr, (x, y), (left, top, w, h), (fw, fh) in zip(frames, pos, boxes, full):
        # centre of the trimmed part from the centre of the whole frame, y up
        ox, oy = left + w / 2.0 - fw / 2.0, -(top + h / 2.0 - fh / 2.0)
        frame_dict[fr["frame"]] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{%g,%g}" % (ox, oy),
            "rotated": False,
            "sourceColorRect": "{{%d,%d},{%d,%d}}" % (left, top, w, h),
            "sourceSize": "{%d,%d}" % (fw, fh),
        }
    doc = {"frames": frame_dict,
           "metadata": {"format": 2, "size": "{%d,%d}" % (W, H),
                        "textureFileName": os.path.basename(job["texture"])}}
    with open(tmp_out(job["out"]), "wb") as f:
        plistlib.dump(doc, f, sort_keys=True)
    os.replace(tmp_out(texture_out), texture_out)


NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note_hz(note):
    """'A4' -> 440.0; sharps with '#', flats with 'b' ('F#5', 'Bb3')."""
    step = NOTE_STEPS[note[0].upper()]
    rest = note[1:]
    while rest and rest[0] in "#b":
        step += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((step + 12 * (octave - 4)) / 12.0)


def melody_effects(track, beat):
    """sox effect chain for one melody line: one synth per note, joined with ':'."""
    wave = track.get("wave", "triangle")
    release = float(track.get("release", 0.5))
    chain = []
    total = 0.0
    for token in track["notes"].split():
        pitch, _, beats = token.partition(":")
        dur = beat * float(beats or 1)
        total += dur
        if chain:
            chain.append(":")
        if pitch in ("-", "r"):
            chain += ["synth", "%.4f" % dur, "sine", "100", "vol", "0"]
            continue
        fade_out = min(dur - 0.01, dur * release + 0.02)
        chain += ["synth", "%.4f" % dur, wave, "%.3f" % note_hz(pitch),
                  "fade", "q", "0.008", "%.4f" % dur, "%.4f" % fade_out]
    return chain, total


def sox_layer(args, path):
    # -R: the same noise every build, so a sound's levels are the same on every machine
    cmd = ["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", path] + [str(a) for a in args]
    run(cmd)


# Loudness on a phone speaker: the spoken prompt above everything, the music well under it,
# effects between. RMS targets in dBFS; the peak stays under the ceiling, with room for the
# encoder's overshoot.
RMS_TARGET = {"voice": -14.0, "effect": -20.0, "music": -25.0}
PEAK_CEILING = -1.8
# The decoded MP3 stays under this; a short noise burst can overshoot the ceiling by a decibel
# in the encoder, and such a sound is turned down and encoded again.
DECODED_PEAK_MAX = -1.2


def scheme_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def speak(text, out_wav, tmp):
    """Festival reads text for its HTS voice and hts_engine speaks it (tools/voice.scm holds
    both halves' settings); the line is trimmed of its silence and faded at both ends so it
    starts the moment it plays."""
    labels = os.path.join(tmp, "spoken.lab")
    options = os.path.join(tmp, "vocoder.txt")
    raw = os.path.join(tmp, "spoken.wav")
    run(["festival", "--batch", cc.VOICE_SCHEME, "(voice.write_script %s %s %s)"
         % (scheme_string(text), scheme_string(labels), scheme_string(options))])
    with open(options, encoding="utf-8") as f:
        vocoder = f.read().split("\n")[:-1]
    run(["hts_engine"] + vocoder + ["-ow", raw, labels])
    trimmed = os.path.join(tmp, "trimmed.wav")
    # A little warmth low and brightness high; the cut sits far down (-60 dB), so the soft
    # start of a word and its last consonant stay.
    run(["sox", "-R", raw, "-r", str(RATE), "-c", "1", "-b", "16", trimmed,
         "bass", "+1.5", "200", "treble", "+2", "4000",
         "silence", "1", "0.005", "-60d", "reverse", "silence", "1", "0.005", "-60d", "reverse"])
    run(["sox", "-R", trimmed, out_wav, "fade", "q", "0.005", "-0", "0.02"])


def master(wav, kind, recipe, tmp):
    """Brings wav to its kind's loudness (or the recipe's "rms"), never above the ceiling."""
    src = os.path.join(tmp, "unmastered.wav")
    os.replace(wav, src)
    rms, peak = cc.sound_levels(src)
    gain = min(float(recipe.get("rms", RMS_TARGET[kind])) - rms, PEAK_CEILING - peak)
    run(["sox", "-R", src, wav, "gain", "%.2f" % gain])


def build_sound(job, tmp):
    recipe = job["recipe"]
    mixed = os.path.join(tmp, "mix.wav")
    if "synth" in recipe or "music" in recipe:
        layers = []
        if "music" in recipe:
            music = recipe["music"]
            beat = 60.0 / float(music.get("bpm", 110))
            length = 0.0
            for i, track in enumerate(music["tracks"]):
                chain, total = melody_effects(track, beat)
                length = max(length, total)
                layers.append({"sox": chain, "gain": track.get("gain", 0)})
            # a loop keeps its exact length in beats, so it repeats in time
            before, after = [], ["trim", "0", "%.4f" % length]
        else:
            # room for the reverb tail, which sox would otherwise cut at the last sample
            before, after = ["pad", "0", str(recipe.get("tail", 0.2))], []
            for layer in recipe["synth"]:
                layers.append(layer if isinstance(layer, dict) else {"sox": layer})
        paths = []
        for i, layer in enumerate(layers):
            p = os.path.join(tmp, "layer%d.wav" % i)
            args = list(layer["sox"])
            if layer.get("delay"):
                args += ["pad", str(layer["delay"]), "0"]
            if layer.get("gain"):
                args += ["gain", str(layer["gain"])]
            sox_layer(args, p)
            paths.append(p)
        cmd = ["sox"] + (["-m"] if len(paths) > 1 else []) + paths + [mixed]
        effects = [str(a) for a in recipe.get("effects", [])]
        run(cmd + before + effects + after + ["norm", str(recipe.get("norm", -1))])
    else:
        speak(cc.spoken_text(job["name"], recipe), mixed, tmp)
    master(mixed, cc.sound_kind(recipe), recipe, tmp)
    encode_mp3(mixed, recipe, tmp_out(job["out"]), tmp)


def encode_mp3(wav, recipe, out, tmp):
    """Encodes wav; while the decoded peak is over DECODED_PEAK_MAX, turns wav down by the
    excess (plus a little) and encodes again."""
    encoded = os.path.join(tmp, "encoded.mp3")
    for _ in range(4):
        run(["lame", "--quiet", "-V", str(recipe.get("quality", 4)), wav, encoded])
        excess = cc.sound_levels(encoded)[1] - DECODED_PEAK_MAX
        if excess <= 0:
            shutil.move(encoded, out)
            return
        quieter = os.path.join(tmp, "quieter.wav")
        run(["sox", "-R", wav, quieter, "gain", "%.2f" % -(excess + 0.2)])
        os.replace(quieter, wav)
    raise RuntimeError("%s still peaks over %.1f dBFS when encoded" % (out, DECODED_PEAK_MAX))


def build_layout(job, tmp):
    cc.load_json(job["source"])      # a layout that is not JSON fails here, not in the game
    shutil.copyfile(job["source"], tmp_out(job["out"]))


def build_copy(job, tmp):
    if job["source"].endswith(".plist"):
        with open(job["source"], "rb") as f:
            plistlib.load(f)
    shutil.copyfile(job["source"], tmp_out(job["out"]))


def tmp_out(out):
    return out + ".part"


BUILDERS = {"picture": build_picture, "sheet": build_sheet, "sound": build_sound,
            "layout": build_layout, "copy": build_copy, "margins": build_margins,
            "opaque": build_opaque}


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    job = cc.load_json(argv[1])
    out = job["out"]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    try:
        with tempfile.TemporaryDirectory(prefix="glimmer-content-") as tmp:
            BUILDERS[job["kind"]](job, tmp)
        os.replace(tmp_out(out), out)
    except (RuntimeError, ValueError, KeyError, OSError, plistlib.InvalidFileException) as e:
        for p in (tmp_out(out), tmp_out(job.get("texture_out", out))):
            if os.path.exists(p):
                os.remove(p)
        print("content: %s: %s" % (job["name"], e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
