"""Helpers shared by the content tools: where sources live, how a source maps to built names.

Source tree (content/):
  art/**/NAME.svg            one picture: NAME.png, or NAME when NAME already ends in .png/.jpg
  art/**/X.family.json       a template SVG plus a list of outputs (one picture per entry)
  art/**/*.tmpl.svg          templates, never rendered on their own
  sounds/**/*.json           sound recipes (voices, effects, music loops)
  layouts/**/NAME.csb        layouts, copied into the layout folder
  anything else              copied verbatim to the same relative path (plists, fonts, ...)

Every picture and sheet is built once per density: the 1x set at its own name, the 2x and 3x
sets from the same source under "2x/" and "3x/" (twice and three times the pixels, the same
size in points). A picture that already sets its own "scale" (a large twin drawn for big
frames) is built once.
"""

import json
import os
import re
import struct
import subprocess

LAYOUT_FOLDER = "studio"
# The picture margins index at the content root: the box of every PNG picture a sprite draws.
MARGINS_INDEX = "picture_margins.txt"
# The opaque art index beside it: for the pictures content/art/opaque.json names (counters,
# tables, fridges drawn over a background), the largest box of fully opaque pixels.
OPAQUE_INDEX = "picture_opaque.txt"
OPAQUE_LIST = "opaque.json"
DENSITIES = (1, 2, 3)
IMAGE_EXTS = (".png", ".jpg")
PLACEHOLDER = re.compile(r"\{\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*\}\}")
SKIPPED_FILES = {"README.md", ".gitkeep"}


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_if_changed(path, text):
    """Writes text to path only when it differs, so build tools see no change otherwise."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)
    return True


def picture_name_for_svg(rel_svg):
    """art-relative 'ui/public/heart.svg' -> 'ui/public/heart.png'; 'map/bg.jpg.svg' -> 'map/bg.jpg'."""
    stem = rel_svg[: -len(".svg")]
    if stem.lower().endswith(IMAGE_EXTS):
        return stem
    return stem + ".png"


def density_name(name, density):
    """'map/bg.jpg' at density 2 -> '2x/map/bg.jpg'; the 1x set keeps the name itself."""
    return name if density == 1 else "%dx/%s" % (density, name)


def fill_template(text, params, where):
    """Replaces every {{key}} with params[key]; a placeholder without a value is an error."""
    missing = sorted({m.group(1) for m in PLACEHOLDER.finditer(text) if m.group(1) not in params})
    if missing:
        raise ValueError("%s: no value for %s" % (where, ", ".join("{{%s}}" % k for k in missing)))
    return PLACEHOLDER.sub(lambda m: str(params[m.group(1)]), text)


# Festival's settings for the voice lines; a change to it rebuilds them.
VOICE_SCHEME = os.path.join(os.path.dirname(os.path.abspath(__file__)), "voice.scm")


def sound_levels(path):
    """(RMS, peak) in dBFS of a sound file as sox decodes it."""
    out = subprocess.run(["sox", "-R", path, "-n", "stats"], capture_output=True, text=True,
                         check=True).stderr
    found = {}
    for line in out.splitlines():
        for key in ("RMS lev dB", "Pk lev dB"):
            if line.startswith(key):
                found[key] = float(line.split()[-1])
    return found["RMS lev dB"], found["Pk lev dB"]


def png_size(path):
    """(width, height) from a PNG header."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def alpha_rows(path):
    """(width, height, rows of alpha bytes) of a PNG; every byte 255 means opaque."""
    data = subprocess.run(["pngtopnm", "-alpha", path], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True).stdout
    w, h = png_size(path)
    if data[:2] == b"P4":   # a bitmap: a set bit is black (clear), a clear bit white (opaque)
        raw = data.split(maxsplit=3)[3]
        stride = (w + 7) // 8
        return w, h, [bytes(0 if raw[y * stride + x // 8] >> (7 - x % 8) & 1 else 255
                            for x in range(w)) for y in range(h)]
    fields = data.split(maxsplit=4)
    top, raw = int(fields[3]), fields[4]
    rows = [raw[y * w:(y + 1) * w] for y in range(h)]
    if top != 255:
        rows = [bytes(255 if v == top else 0 for v in row) for row in rows]
    return w, h, rows


# Opaque art gets at most this many boxes, each at least this share of the picture: a bowl
# or a stove is no rectangle, and every box costs the background a few more quads.
OPAQUE_BOXES_MOST = 8
OPAQUE_BOX_LEAST_SHARE = 0.01


def opaque_boxes(path, inset=1, most=OPAQUE_BOXES_MOST, least_share=OPAQUE_BOX_LEAST_SHARE):
    """Up to `most` rectangles of fully opaque pixels of a PNG (left, top, width, height),
    largest first, each the largest left outside the ones before it and at least
    `least_share` of the picture (the first always counts), each less `inset` pixels on every
    side (bilinear sampling near its edge reads only opaque texels then)."""
    w, h, rows = alpha_rows(path)
    opaque = [bytearray(1 if v == 255 else 0 for v in row) for row in rows]
    boxes = []
    while len(boxes) < most:
        if boxes and sum(sum(row) for row in opaque) < least_share * w * h:
            break  # too little left for another box worth it
        found = _largest_box(opaque, w)
        if found is None:
            break
        left, top, bw, bh = found
        if (boxes and bw * bh < least_share * w * h) or bw <= 2 * inset or bh <= 2 * inset:
            break
        boxes.append((left + inset, top + inset, bw - 2 * inset, bh - 2 * inset))
        for y in range(top, top + bh):
            opaque[y][left:left + bw] = bytes(bw)
    return boxes


def _largest_box(opaque, w):
    """(left, top, width, height) of the largest rectangle of set cells; None when none is."""
    heights = [0] * w
    best = (0, 0, 0, 0, 0)
    for y, row in enumerate(opaque):
        for x in range(w):
            heights[x] = heights[x] + 1 if row[x] else 0
        stack = []   # (first column, height) of the bars still open, heights rising
        for x in range(w + 1):
            bar = heights[x] if x < w else 0
            start = x
            while stack and stack[-1][1] >= bar:
                start, height = stack.pop()
                if height * (x - start) > best[0]:
                    best = (height * (x - start), start, y - height + 1, x - start, height)
            stack.append((start, bar))
    area, left, top, bw, bh = best
    return (left, top, bw, bh) if area > 0 else None


def load_palette(art_dir):
    path = os.path.join(art_dir, "palette.json")
    return load_json(path) if os.path.isfile(path) else {"flavours": {}, "flavour_order": []}


def family_outputs(family_path, palette=None):
    """The (name, params) list of a family file.

    Each entry's parameters are: the family's "defaults", then the colours of its "flavour"
    (from the palette), then the entry's own keys. "each": "flavour" repeats an entry for every
    flavour and "each": {"i": [first, last]} for every index; "{flavour}" / "{i}" in the name
    and in string values are replaced.
    """
    palette = palette or {"flavours": {}, "flavour_order": []}
    fam = load_json(family_path)
    defaults = fam.get("defaults", {})
    result = []
    for entry in fam["outputs"]:
        for binding in expansions(entry.get("each"), palette):
            params = dict(defaults)
            flavour = binding.get("flavour", entry.get("flavour"))
            if flavour is not None:
                if flavour not in palette["flavours"]:
                    raise ValueError("unknown flavour '%s'" % flavour)
                params.update(palette["flavours"][flavour])
                params["flavour"] = flavour
            params.update({k: v for k, v in entry.items() if k != "each"})
            params.update(binding)
            params = {k: fill_names(v, binding) for k, v in params.items()}
            name = params.pop("name")
            result.append((name, params))
    return fam, result


def fill_names(value, binding):
    if not isinstance(value, str):
        return value
    for key, v in binding.items():
        value = value.replace("{%s}" % key, str(v))
    return value


def expansions(each, palette):
    if each is None:
        return [{}]
    if each == "flavour":
        return [{"flavour": f} for f in palette["flavour_order"]]
    if isinstance(each, dict) and len(each) == 1:
        (key, (first, last)), = each.items()
        return [{key: i} for i in range(int(first), int(last) + 1)]
    raise ValueError("'each' is \"flavour\" or {\"NAME\": [first, last]}")


def sound_kind(recipe):
    """'music' (a loop of notes), 'effect' (sox layers) or 'voice' (a spoken line)."""
    if "music" in recipe:
        return "music"
    if "synth" in recipe:
        return "effect"
    return "voice"


def spoken_text(name, recipe):
    """The words a voice line says: its "say" text, else its file name without the extension."""
    return recipe.get("say") or os.path.splitext(os.path.basename(name))[0]


def sound_recipes(sounds_dir):
    """(name, recipe) of every sound in the recipe files under sounds_dir, defaults applied."""
    result = []
    for root, _dirs, files in os.walk(sounds_dir):
        for f in sorted(files):
            if not f.endswith(".json"):
                continue
            book = load_json(os.path.join(root, f))
            for entry in book["sounds"]:
                recipe = dict(book.get("defaults", {}))
                recipe.update(entry)
                result.append((recipe.pop("name"), recipe))
    return result
