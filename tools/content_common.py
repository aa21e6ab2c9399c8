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
