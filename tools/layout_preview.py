#!/usr/bin/env python3
"""Draws layouts of the built content at chosen timeline frames and screen sizes, as PNG, for
checking by eye. An approximation of what the engine draws (pictures, panels, text, placement,
keyframes with their eases); the game's own preview program is the reference once it exists.

usage: tools/layout_preview.py [--preview PROGRAM] CONTENT_DIR OUT_DIR [LAYOUT ...]
       (no LAYOUT: every .csb in the content; each animation is drawn at its start, middle and
       end, at 960x640 and 1136x640, into one sheet per layout; with --preview the engine's
       preview program draws each frame, otherwise this script's approximation does)
"""

import base64
import json
import math
import os
import plistlib
import re
import struct
import subprocess
import sys
from xml.sax.saxutils import escape

SCREENS = [(960, 640), (1136, 640)]
LAYOUT_FOLDER = "studio"


def ease_value(name, t):
    name = name or "linear"
    if name == "constant":
        return 0.0
    m = re.match(r"(sine|quad|cubic|expo|back|bounce|elastic)(InOut|In|Out)$", name)
    if not m:
        return t
    kind, mode = m.groups()

    def ein(x):
        if kind == "sine":
            return 1 - math.cos(x * math.pi / 2)
        if kind == "quad":
            return x * x
        if kind == "cubic":
            return x ** 3
        if kind == "expo":
            return 0 if x == 0 else 2 ** (10 * (x - 1))
        if kind == "back":
            s = 1.70158
            return x * x * ((s + 1) * x - s)
        if kind == "bounce":
            return 1 - bounce_out(1 - x)
        p = 0.3
        return 0 if x in (0, 1) else -(2 ** (10 * (x - 1))) * math.sin((x - 1 - p / 4) * 2 * math.pi / p)

    if mode == "In":
        return ein(t)
    if mode == "Out":
        return 1 - ein(1 - t)
    return ein(2 * t) / 2 if t < 0.5 else 1 - ein(2 - 2 * t) / 2


def bounce_out(t):
    if t < 1 / 2.75:
        return 7.5625 * t * t
    if t < 2 / 2.75:
        t -= 1.5 / 2.75
        return 7.5625 * t * t + 0.75
    if t < 2.5 / 2.75:
        t -= 2.25 / 2.75
        return 7.5625 * t * t + 0.9375
    t -= 2.625 / 2.75
    return 7.5625 * t * t + 0.984375


def lerp(a, b, k):
    if isinstance(a, list):
        return [lerp(x, y, k) for x, y in zip(a, b)]
    if isinstance(a, bool) or not isinstance(a, (int, float)):
        return a
    return a + (b - a) * k


def track_value(track, frame):
    keys = sorted(track, key=lambda k: k.get("frame", 0))
    if frame <= keys[0]["frame"]:
        return keys[0]["value"]
    for a, b in zip(keys, keys[1:]):
        if a["frame"] <= frame < b["frame"]:
            if isinstance(a["value"], (bool, str, dict)) or a.get("ease") == "constant":
                return a["value"]
            k = ease_value(a.get("ease"), (frame - a["frame"]) / float(b["frame"] - a["frame"]))
            return lerp(a["value"], b["value"], k)
    return keys[-1]["value"]


class Content:
    def __init__(self, root):
        self.root = root
        self.frames = {}
        self.cache = {}

    def resolve(self, name):
        for c in (os.path.join(self.root, LAYOUT_FOLDER, name), os.path.join(self.root, name)):
            if os.path.isfile(c):
                return c
        return None

    def load_sheet(self, sheet):
        path = self.resolve(sheet)
        if not path:
            return
        with open(path, "rb") as f:
            doc = plistlib.load(f)
        tex = os.path.join(os.path.dirname(path), doc.get("metadata", {}).get("textureFileName", ""))
        for name, fr in doc.get("frames", {}).items():
            x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
            self.frames[name] = (tex, x, y, w, h)

    def image(self, picture):
        """(href, crop x, y, w, h, full w, full h) or None."""
        if isinstance(picture, dict):
            if picture.get("sheet"):
                self.load_sheet(picture["sheet"])
            picture = picture.get("frame")
        if not isinstance(picture, str):
            return None
        if picture in self.frames:
            tex, x, y, w, h = self.frames[picture]
            href, tw, th = self.file_image(tex)
            return (href, x, y, w, h, tw, th) if href else None
        path = self.resolve(picture)
        if not path:
            return None
        href, w, h = self.file_image(path)
        return (href, 0, 0, w, h, w, h) if href else None

    def file_image(self, path):
        if path in self.cache:
            return self.cache[path]
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError:
            return None, 0, 0
        if data[:8] == b"\x89PNG\r\n\x1a\n":
            w, h = struct.unpack(">II", data[16:24])
            mime = "image/png"
        else:
            w, h, mime = 0, 0, "image/jpeg"
            i = 2
            while i + 9 < len(data):
                if data[i] == 0xFF and data[i + 1] in (0xC0, 0xC1, 0xC2):
                    h, w = struct.unpack(">HH", data[i + 5:i + 9])
                    break
                i += 2 + struct.unpack(">H", data[i + 2:i + 4])[0] if data[i] == 0xFF else 1
        href = "data:%s;base64,%s" % (mime, base64.b64encode(data).decode("ascii"))
        self.cache[path] = (href, w, h)
        return self.cache[path]


WIDGET_DEFAULT_ANCHOR = {"node": (0, 0), "layer": (0, 0), "panel": (0, 0), "scrollview": (0, 0), "file": (0, 0)}


class Renderer:
    def __init__(self, content, frame):
        self.c = content
        self.frame = frame
        self.out = []

    def prop(self, node, key, default):
        track = (node.get("keyframes") or {}).get(key)
        if track:
            return track_value(track, self.frame)
        return node.get(key, default)

    def node_size(self, node):
        if "size" in node:
            return list(node["size"])
        kind = node.get("kind")
        if kind in ("text", "bmfont") and node.get("dimensions", [0, 0])[0] > 0:
            return list(node["dimensions"])
        pic = {"sprite": "picture", "imageview": "picture", "button": "normal", "checkbox": "background",
               "loadingbar": "picture"}.get(kind)
        if pic:
            img = self.c.image(self.prop(node, pic, node.get(pic)))
            if img:
                return [img[3], img[4]]
        return [0, 0]

    def place(self, node, size, parent_file, parent_now):
        """Position after placement, given the parent's size in the file and now."""
        pos = list(self.prop(node, "position", [0, 0]))
        pl = node.get("placement")
        if not pl:
            return pos, size
        if "percentSize" in pl:
            size = [pl["percentSize"][0] * parent_now[0], pl["percentSize"][1] * parent_now[1]]
        if "percentPosition" in pl:
            return [pl["percentPosition"][0] * parent_now[0], pl["percentPosition"][1] * parent_now[1]], size
        anchor = node.get("anchor", WIDGET_DEFAULT_ANCHOR.get(node.get("kind"), (0.5, 0.5)))
        scale = self.prop(node, "scale", 1)
        sx, sy = (scale, scale) if isinstance(scale, (int, float)) else scale
        margin = pl.get("margin", {})
        for axis, key, lo, hi in ((0, "horizontal", "left", "right"), (1, "vertical", "bottom", "top")):
            mode = pl.get(key, "none")
            extent = size[axis] * (sx if axis == 0 else sy)
            low = pos[axis] - anchor[axis] * extent
            if mode == lo:
                pos[axis] = margin.get(lo, low) + anchor[axis] * extent
            elif mode == hi:
                m = margin.get(hi, parent_file[axis] - (low + extent))
                pos[axis] = parent_now[axis] - m - extent + anchor[axis] * extent
            elif mode == "center":
                pos[axis] = parent_now[axis] / 2 + (pos[axis] - parent_file[axis] / 2)
        return pos, size

    def draw(self, node, parent_file, parent_now, depth=0):
        if not isinstance(node, dict) or not self.prop(node, "visible", True) or depth > 8:
            return
        kind = node.get("kind", "node")
        nested = None
        if kind == "file":
            path = self.c.resolve(node.get("file", ""))
            if path:
                with open(path, encoding="utf-8") as f:
                    nested = json.load(f)
        size = self.node_size(node)
        if nested and "size" not in node:
            size = list(nested.get("root", {}).get("size", nested.get("designSize", [0, 0])))
        file_size = list(size)
        pos, size = self.place(node, size, parent_file, parent_now)
        anchor = node.get("anchor", WIDGET_DEFAULT_ANCHOR.get(kind, (0.5, 0.5)))
        scale = self.prop(node, "scale", 1)
        sx, sy = (scale, scale) if isinstance(scale, (int, float)) else scale
        rot = self.prop(node, "rotation", 0)
        alpha = self.prop(node, "opacity", 255) / 255.0   # SVG groups multiply, as cascading does
        # node space: origin bottom-left of the content box, y up (the whole picture is flipped)
        self.out.append('<g transform="translate(%.2f %.2f) rotate(%.2f) scale(%.4f %.4f) translate(%.2f %.2f)" '
                        'opacity="%.3f">' % (pos[0], pos[1], -rot, sx, sy, -anchor[0] * size[0],
                                             -anchor[1] * size[1], alpha))
        self.draw_self(node, kind, size)
        children = list(node.get("children", []) or [])
        if nested:
            children = [nested.get("root", {})] + children
        for child in sorted(children, key=lambda ch: ch.get("zOrder", 0) if isinstance(ch, dict) else 0):
            self.draw(child, file_size, size, depth + 1)
        self.out.append("</g>")

    def picture(self, pic, w, h):
        img = self.c.image(pic)
        if not img:
            if pic:
                self.out.append('<rect width="%.1f" height="%.1f" fill="#ff00ff" opacity="0.5"/>' % (w, h))
            return
        href, x, y, cw, ch, tw, th = img
        # node space has y up; the picture is drawn y down, cropped to its frame, stretched to w x h
        self.out.append('<g transform="translate(0 %.2f) scale(%.5f %.5f)"><svg width="%d" height="%d" '
                        'viewBox="%d %d %d %d"><image width="%d" height="%d" href="%s"/></svg></g>'
                        % (h, w / cw, -h / ch, cw, ch, x, y, cw, ch, tw, th, href))

    def draw_self(self, node, kind, size):
        w, h = size
        if kind in ("sprite", "imageview"):
            self.picture(self.prop(node, "picture", None), w, h)
        elif kind == "button":
            self.picture(self.prop(node, "picture", node.get("normal")), w, h)
            title = node.get("title")
            if isinstance(title, dict):
                self.text(title.get("text", ""), title.get("fontSize", 24), title.get("color", [255, 255, 255]),
                          [w, h], "center", "center")
        elif kind == "checkbox":
            self.picture(node.get("background"), w, h)
            if node.get("selected"):
                self.picture(node.get("cross"), w, h)
        elif kind in ("layer", "panel", "scrollview"):
            if "bgColor" in node:
                r, g, b = node["bgColor"]
                self.out.append('<rect width="%.1f" height="%.1f" fill="rgb(%d,%d,%d)" opacity="%.3f"/>'
                                % (w, h, r, g, b, node.get("bgOpacity", 255) / 255.0))
            if node.get("bgPicture"):
                self.picture(node["bgPicture"], w, h)
        elif kind == "loadingbar":
            pct = node.get("percent", 100) / 100.0
            self.out.append('<svg width="%.1f" height="%.1f" overflow="hidden">' % (w * pct, h))
            self.picture(node.get("picture"), w, h)
            self.out.append("</svg>")
        elif kind in ("text", "bmfont"):
            dims = node.get("dimensions", [0, 0])
            box = dims if dims and dims[0] > 0 else [w, h]
            self.text(node.get("string", ""), node.get("fontSize", 24), node.get("textColor", [255, 255, 255]),
                      box, node.get("hAlign", "center" if dims == [0, 0] else "left"),
                      node.get("vAlign", "center" if dims == [0, 0] else "top"))
        elif kind == "particle":
            self.out.append('<circle r="10" fill="none" stroke="#ff9a2e" stroke-width="3" stroke-dasharray="4 3"/>')

    def text(self, string, size, color, box, halign, valign):
        w, h = box
        words, lines, line = str(string).split(), [], ""
        for word in words:   # rough wrap: DejaVu Sans Bold is about 0.62 em per character
            trial = (line + " " + word).strip()
            if w > 0 and len(trial) * size * 0.62 > w and line:
                lines.append(line)
                line = word
            else:
                line = trial
        lines.append(line)
        anchor = {"left": "start", "center": "middle", "right": "end"}.get(halign, "start")
        x = {"left": 0, "center": w / 2, "right": w}.get(halign, 0)
        block = len(lines) * size * 1.2
        top = {"top": h, "center": h / 2 + block / 2, "bottom": block}.get(valign, h)
        r, g, b = color[:3]
        for i, ln in enumerate(lines):
            y = top - (i + 0.85) * size * 1.2
            self.out.append('<text transform="translate(%.1f %.1f) scale(1 -1)" font-family="DejaVu Sans" '
                            'font-weight="bold" font-size="%.1f" fill="rgb(%d,%d,%d)" text-anchor="%s">%s</text>'
                            % (x, y, size, r, g, b, anchor, escape(ln)))


def render(content, doc, frame, screen):
    r = Renderer(content, frame)
    for sheet in doc.get("sheets", []) or []:
        content.load_sheet(sheet)
    design = doc.get("designSize", [960, 640])
    root = dict(doc.get("root", {}))
    root["size"] = list(screen)       # the game gives the root the visible size
    r.draw(root, design, screen)
    W, H = screen
    return ('<g transform="translate(0 %d) scale(1 -1)">' % H) + "".join(r.out) + "</g>"


def engine_shot(preview, content, rel):
    """A shot drawer that asks the engine's preview program for the frame."""
    import tempfile

    def shot(doc, frame, screen):
        w, h = screen
        with tempfile.TemporaryDirectory(prefix="glimmer-preview-") as tmp:
            out = os.path.join(tmp, "shot.png")
            proc = subprocess.run([preview, rel, "-o", out, "--frame", "%dx%d" % (w, h), "--at", str(frame),
                                   "--content", content.root], capture_output=True)
            if proc.returncode != 0 or not os.path.isfile(out):
                return '<text x="20" y="60" font-size="40" fill="#c00">preview failed</text>'
            href, _w, _h = content.file_image(out)
            content.cache.pop(out, None)
        return '<image width="%d" height="%d" href="%s"/>' % (w, h, href)
    return shot


def approximate_shot(content):
    return lambda doc, frame, screen: render(content, doc, frame, screen)


def sheet_for(content, rel, doc, shot):
    anims = (doc.get("timeline") or {}).get("animations", []) or [{"name": "(frame 0)", "start": 0, "end": 0}]
    shots = []
    for a in anims:
        s, e = a.get("start", 0), a.get("end", 0)
        for f in sorted({s, (s + e) // 2, e}):
            shots.append(("%s @%d" % (a.get("name"), f), f))
    k = 0.4
    cols = len(SCREENS)
    cell_w = [int(w * k) + 16 for w, _ in SCREENS]
    row_h = int(640 * k) + 30
    width, height = sum(cell_w) + 16, 40 + row_h * len(shots)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (width, height),
             '<rect width="100%" height="100%" fill="#ffffff"/>',
             '<text x="8" y="26" font-family="DejaVu Sans" font-weight="bold" font-size="18" fill="#5a2d3c">%s</text>'
             % escape(rel)]
    for row, (label, frame) in enumerate(shots):
        x = 8
        for (w, h), cw in zip(SCREENS, cell_w):
            y = 40 + row * row_h
            parts.append('<text x="%d" y="%d" font-family="DejaVu Sans" font-size="11" fill="#333">%s  %dx%d</text>'
                         % (x, y + 12, escape(label), w, h))
            parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" overflow="hidden">'
                         '<rect width="%d" height="%d" fill="#bde9ff"/>%s</svg>'
                         % (x, y + 16, w * k, h * k, w, h, w, h, shot(doc, frame, (w, h))))
            parts.append('<rect x="%d" y="%d" width="%.1f" height="%.1f" fill="none" stroke="#999"/>'
                         % (x, y + 16, w * k, h * k))
            x += cw
    parts.append("</svg>")
    return "".join(parts)


def main(argv):
    argv = list(argv)
    preview = None
    if len(argv) > 2 and argv[1] == "--preview":
        preview = argv[2]
        del argv[1:3]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    content = Content(os.path.abspath(argv[1]))
    out_dir = os.path.abspath(argv[2])
    os.makedirs(out_dir, exist_ok=True)
    layouts = argv[3:]
    if not layouts:
        for d, _dirs, files in os.walk(content.root):
            for f in files:
                if f.endswith(".csb"):
                    rel = os.path.relpath(os.path.join(d, f), content.root)
                    layouts.append(rel[len(LAYOUT_FOLDER) + 1:] if rel.startswith(LAYOUT_FOLDER + "/") else rel)
    for rel in sorted(layouts):
        path = content.resolve(rel)
        if not path:
            print("layout_preview: %s not found" % rel, file=sys.stderr)
            continue
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        target = os.path.join(out_dir, "layout__" + rel.replace("/", "__").replace(" ", "_")[:-4] + ".png")
        shot = engine_shot(preview, content, rel) if preview else approximate_shot(content)
        proc = subprocess.run(["rsvg-convert", "-o", target], input=sheet_for(content, rel, doc, shot).encode("utf-8"),
                              stderr=subprocess.PIPE)
        if proc.returncode != 0:
            print("layout_preview: %s: %s" % (rel, proc.stderr.decode().strip()), file=sys.stderr)
            return 1
    print("layout_preview: %d layouts drawn in %s%s" % (len(layouts), out_dir,
                                                         "" if preview else " (approximated)"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
