"""Tests of the content pipeline and of the audit, on small fixtures made in a temporary folder,
plus checks of sounds in the real built content.

Environment: GLIMMER_CONTENT_DIR (the built content root), GLIMMER_TOOLS_DIR (tools/).
"""

import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.environ.get("GLIMMER_TOOLS_DIR", os.path.join(HERE, "..", "..", "tools"))
CONTENT = os.environ.get("GLIMMER_CONTENT_DIR", os.path.join(HERE, "..", "..", "build", "content"))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import content_audit  # noqa: E402


def png_colour_type(path):
    with open(path, "rb") as f:
        return f.read(26)[25]


def png_pixel(path, x, y):
    """RGBA of one pixel of an 8-bit RGB, RGBA or palette, non-interlaced PNG (what
    rsvg-convert and pngquant write)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, bpp, palette, alphas, depth = 8, b"", 0, 4, None, b"", 8
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, depth = int.from_bytes(body[0:4], "big"), body[8]
            assert body[9] in (2, 3, 6) and body[12] == 0, "expected RGB(A) or palette, not interlaced"
            assert depth == 8 or body[9] == 3, "expected 8-bit channels"
            bpp = {2: 3, 3: 1, 6: 4}[body[9]]
            palette = [] if body[9] == 3 else None
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if palette is not None:
        # palette indices may be packed below 8 bits: unpack the row first
        index = png_index(zlib.decompress(idat), width, depth, x, y)
        rgb = palette[index]
        return rgb + (alphas[index] if index < len(alphas) else 255,)
    row = png_row(zlib.decompress(idat), width * bpp, bpp, y)
    px = tuple(row[x * bpp:(x + 1) * bpp])
    return px if bpp == 4 else px + (255,)


def png_row(raw, stride, bpp, y):
    """Row y of decompressed PNG rows, unfiltered (filters need every row above it)."""
    prev = bytearray(stride)
    for row in range(y + 1):
        ftype, line = raw[row * (stride + 1)], bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
    return prev


def png_index(raw, width, depth, x, y):
    """The palette index of pixel (x, y) from the decompressed rows of a palette PNG."""
    # Packed indices filter byte by byte, as one byte per pixel would.
    prev = png_row(raw, (width * depth + 7) // 8, 1, y)
    bit = x * depth
    return (prev[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


CHIP = """<svg xmlns="http://www.w3.org/2000/svg" width="{{w}}" height="20">
<rect width="{{w}}" height="20" fill="{{fill}}"/></svg>"""


class Pipeline:
    """A throwaway content tree with the planner and builder run on it."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="glimmer-content-test-")
        self.src = os.path.join(self.dir, "content")
        self.out = os.path.join(self.dir, "out")
        self.plan_dir = os.path.join(self.dir, "plan")

    def plan(self):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "content_plan.py"), self.src, self.out,
                               self.plan_dir, sys.executable, os.path.join(TOOLS, "content_build.py")],
                              capture_output=True, text=True)

    def jobs(self, every_density=False, with_index=False):
        """Built name -> job file; only the 1x set unless `every_density`, and without the
        picture indexes (planned for every tree) unless `with_index`."""
        d = os.path.join(self.plan_dir, "jobs")
        result = {}
        for f in os.listdir(d):
            with open(os.path.join(d, f), encoding="utf-8") as fh:
                name = json.load(fh)["name"]
            if name in ("picture_margins.txt", "picture_opaque.txt") and not with_index:
                continue
            if every_density or not name.startswith(("2x/", "3x/")):
                result[name] = os.path.join(d, f)
        return result

    def build(self, name):
        return subprocess.run([sys.executable, os.path.join(TOOLS, "content_build.py"),
                               self.jobs(every_density=True, with_index=True)[name]],
                              capture_output=True, text=True)

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class ColourAssertions:
    def assertClose(self, rgba, want, steps=1):
        self.assertTrue(all(abs(a - b) <= steps for a, b in zip(rgba, want)), "%s is not %s" % (rgba, want))


class TemplateFamilyTest(ColourAssertions, unittest.TestCase):
    def setUp(self):
        self.p = Pipeline()
        write(os.path.join(self.p.src, "art", "chips", "chip.tmpl.svg"), CHIP)
        self.family = {"template": "chip.tmpl.svg", "defaults": {"w": 30}, "outputs": [
            {"name": "ui/chip_red.png", "fill": "#ff0000"},
            {"name": "ui/chip_blue.png", "fill": "#0000ff", "w": 50},
            {"name": "ui/wide/chip_green.jpg", "fill": "#00ff00"}]}
        write(os.path.join(self.p.src, "art", "chips", "chips.family.json"), json.dumps(self.family))

    def tearDown(self):
        self.p.close()

    def test_one_template_makes_each_member_with_its_own_values(self):
        self.assertEqual(self.p.plan().returncode, 0)
        self.assertEqual(set(self.p.jobs()), {"ui/chip_red.png", "ui/chip_blue.png", "ui/wide/chip_green.jpg"})
        for name in self.p.jobs():
            r = self.p.build(name)
            self.assertEqual(r.returncode, 0, r.stderr)
        red, blue = (os.path.join(self.p.out, "ui", n) for n in ("chip_red.png", "chip_blue.png"))
        self.assertEqual(png_size(red), (30, 20))
        self.assertEqual(png_size(blue), (50, 20))   # an entry overrides the defaults
        self.assertEqual(png_pixel(red, 10, 10), (255, 0, 0, 255))
        self.assertEqual(png_pixel(blue, 40, 15), (0, 0, 255, 255))
        with open(os.path.join(self.p.out, "ui", "wide", "chip_green.jpg"), "rb") as f:
            self.assertEqual(f.read(3), b"\xff\xd8\xff")             # a real JPEG, not a renamed PNG

    def test_each_flavour_and_each_index_expand_with_the_palette(self):
        write(os.path.join(self.p.src, "art", "palette.json"), json.dumps({
            "flavour_order": ["banana", "grapes"],
            "flavours": {"banana": {"fill": "#ffe066"}, "grapes": {"fill": "#9d6ee0"}}}))
        self.family["outputs"] = [{"name": "PNG/bowl_{flavour}.png", "each": "flavour"},
                                  {"name": "PNG/pip{i}.png", "each": {"i": [1, 3]}, "fill": "#000000"},
                                  {"name": "PNG/odd.png", "flavour": "grapes", "fill": "#010101"}]
        write(os.path.join(self.p.src, "art", "chips", "chips.family.json"), json.dumps(self.family))
        self.assertEqual(self.p.plan().returncode, 0)
        self.assertEqual(sorted(self.p.jobs()), ["PNG/bowl_banana.png", "PNG/bowl_grapes.png", "PNG/odd.png",
                                                 "PNG/pip1.png", "PNG/pip2.png", "PNG/pip3.png"])
        for name in ("PNG/bowl_grapes.png", "PNG/odd.png"):
            self.assertEqual(self.p.build(name).returncode, 0)
        # (a palette PNG may move a colour by one step)
        self.assertClose(png_pixel(os.path.join(self.p.out, "PNG", "bowl_grapes.png"), 5, 5), (0x9d, 0x6e, 0xe0, 255))
        # an entry's own colour wins over its flavour's
        self.assertClose(png_pixel(os.path.join(self.p.out, "PNG", "odd.png"), 5, 5), (1, 1, 1, 255))

    def test_a_sheet_family_packs_its_frames_into_one_texture_and_plist(self):
        self.family["sheet"] = {"plist": "loading/loading.plist", "texture": "loading/loading.png"}
        self.family["outputs"] = [{"name": "%03d.png" % i, "fill": c, "w": 10 * i}
                                  for i, c in ((1, "#ff0000"), (2, "#00ff00"), (3, "#0000ff"))]
        write(os.path.join(self.p.src, "art", "chips", "chips.family.json"), json.dumps(self.family))
        self.assertEqual(self.p.plan().returncode, 0)
        self.assertEqual(list(self.p.jobs()), ["loading/loading.plist"])
        r = self.p.build("loading/loading.plist")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(os.path.join(self.p.out, "loading", "loading.plist"), "rb") as f:
            doc = plistlib.load(f)
        self.assertEqual(doc["metadata"]["textureFileName"], "loading.png")
        texture = os.path.join(self.p.out, "loading", "loading.png")
        tw, th = png_size(texture)
        self.assertEqual(doc["metadata"]["size"], "{%d,%d}" % (tw, th))
        for i, colour in ((1, (255, 0, 0, 255)), (2, (0, 255, 0, 255)), (3, (0, 0, 255, 255))):
            x, y, w, h = (int(v) for v in doc["frames"]["%03d.png" % i]["frame"].strip("{}").replace("{", "")
                          .replace("}", "").split(","))
            self.assertEqual((w, h), (10 * i, 20))
            self.assertLessEqual(x + w, tw)
            self.assertLessEqual(y + h, th)
            # each frame's own pixels, at its first and last column
            self.assertEqual(png_pixel(texture, x, y + 10), colour)
            self.assertEqual(png_pixel(texture, x + w - 1, y + 10), colour)

    def test_editing_one_member_touches_only_its_job(self):
        self.assertEqual(self.p.plan().returncode, 0)
        before = {n: read(p) for n, p in self.p.jobs().items()}
        self.family["outputs"][1]["fill"] = "#123456"
        write(os.path.join(self.p.src, "art", "chips", "chips.family.json"), json.dumps(self.family))
        self.assertEqual(self.p.plan().returncode, 0)
        after = {n: read(p) for n, p in self.p.jobs().items()}
        self.assertEqual([n for n in before if before[n] != after[n]], ["ui/chip_blue.png"])

    def test_faults_fail_loudly_and_leave_nothing_built(self):
        self.family["outputs"].append({"name": "ui/chip_bad.png"})        # no value for {{fill}}
        write(os.path.join(self.p.src, "art", "chips", "chips.family.json"), json.dumps(self.family))
        self.assertEqual(self.p.plan().returncode, 0)
        r = self.p.build("ui/chip_bad.png")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("{{fill}}", r.stderr)
        self.assertEqual(os.listdir(os.path.join(self.p.out, "ui")), [])
        # Two sources making one file: the second is left out and named in the plan's errors,
        # while everything else is still planned.
        write(os.path.join(self.p.src, "art", "ui", "chip_red.svg"), CHIP)
        self.assertEqual(self.p.plan().returncode, 0)
        errors = read(os.path.join(self.p.plan_dir, "errors.txt"))
        self.assertIn("'ui/chip_red.png' is already made by", errors)
        self.assertIn("ui/chip_blue.png", self.p.jobs())

    def test_removed_sources_take_their_built_files_with_them(self):
        self.assertEqual(self.p.plan().returncode, 0)
        for name in self.p.jobs():
            self.p.build(name)
        del self.family["outputs"][0]
        write(os.path.join(self.p.src, "art", "chips", "chips.family.json"), json.dumps(self.family))
        self.assertEqual(self.p.plan().returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(self.p.out, "ui", "chip_red.png")))
        self.assertTrue(os.path.exists(os.path.join(self.p.out, "ui", "chip_blue.png")))


class DensityTest(ColourAssertions, unittest.TestCase):
    """Every picture and sheet comes in the 1x, 2x and 3x sets from one source."""

    def setUp(self):
        self.p = Pipeline()
        write(os.path.join(self.p.src, "art", "chips", "chip.tmpl.svg"), CHIP)

    def tearDown(self):
        self.p.close()

    def built_index(self, name):
        """Builds every picture of every set, then the index `name`; its lines but comments."""
        for job in self.p.jobs(every_density=True):
            r = self.p.build(job)
            self.assertEqual(r.returncode, 0, r.stderr)
        r = self.p.build(name)
        self.assertEqual(r.returncode, 0, r.stderr)
        return [line for line in read(os.path.join(self.p.out, name)).splitlines()
                if not line.startswith("#")]

    def family(self, **fam):
        fam.setdefault("template", "chip.tmpl.svg")
        write(os.path.join(self.p.src, "art", "chips", "chips.family.json"), json.dumps(fam))
        self.assertEqual(self.p.plan().returncode, 0)

    def test_each_set_has_the_picture_at_its_pixels_per_point(self):
        self.family(defaults={"w": 30}, outputs=[{"name": "ui/chip.png", "fill": "#ff0000"},
                                                 {"name": "ui/chip.jpg", "fill": "#00ff00"},
                                                 {"name": "map/big.jpg", "fill": "#0000ff", "scale": 2}])
        # the large twin already is a 2x picture: it is made once
        self.assertEqual(sorted(self.p.jobs(every_density=True)),
                         ["2x/ui/chip.jpg", "2x/ui/chip.png", "3x/ui/chip.jpg", "3x/ui/chip.png",
                          "map/big.jpg", "ui/chip.jpg", "ui/chip.png"])
        for name in self.p.jobs(every_density=True):
            r = self.p.build(name)
            self.assertEqual(r.returncode, 0, r.stderr)
        for prefix, d in (("", 1), ("2x/", 2), ("3x/", 3)):
            png = os.path.join(self.p.out, prefix + "ui/chip.png")
            self.assertEqual(png_size(png), (30 * d, 20 * d))
            self.assertEqual(png_pixel(png, 30 * d - 1, 20 * d - 1), (255, 0, 0, 255))
            with open(os.path.join(self.p.out, prefix + "ui/chip.jpg"), "rb") as f:
                self.assertEqual(f.read(3), b"\xff\xd8\xff")

    def test_flat_pictures_become_palette_pngs_with_the_same_pixels(self):
        write(os.path.join(self.p.src, "art", "ui", "two.svg"),
              '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">'
              '<rect width="20" height="20" fill="#ff8000"/>'
              '<rect x="20" width="20" height="20" fill="#3366cc" fill-opacity="0.5"/></svg>')
        self.assertEqual(self.p.plan().returncode, 0)
        self.assertEqual(self.p.build("ui/two.png").returncode, 0)
        png = os.path.join(self.p.out, "ui", "two.png")
        self.assertEqual(png_colour_type(png), 3)
        self.assertClose(png_pixel(png, 5, 5), (0xff, 0x80, 0x00, 255))
        r, g, b, a = png_pixel(png, 30, 5)
        self.assertLessEqual(abs(a - 128), 2)
        self.assertLessEqual(max(abs(r - 0x33), abs(g - 0x66), abs(b - 0xcc)), 3)

    def test_sheets_are_trimmed_and_the_same_in_points_in_every_set(self):
        # a frame whose picture is transparent but for a 10x6 block at (8, 4)
        write(os.path.join(self.p.src, "art", "chips", "dot.tmpl.svg"),
              '<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">'
              '<rect x="8" y="4" width="10" height="6" fill="{{fill}}"/></svg>')
        self.family(template="dot.tmpl.svg", sheet={"plist": "s/s.plist", "texture": "s/s.png"},
                    outputs=[{"name": "a.png", "fill": "#ff0000"}])
        frames = {}
        for prefix, d in (("", 1), ("2x/", 2), ("3x/", 3)):
            r = self.p.build(prefix + "s/s.plist")
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(self.p.out, prefix + "s", "s.plist"), "rb") as f:
                frame = plistlib.load(f)["frames"]["a.png"]
            numbers = [float(v) for v in frame["frame"].replace("{", "").replace("}", "").split(",")]
            self.assertEqual(numbers[2:], [10 * d, 6 * d])                # only the block
            self.assertEqual(frame["sourceSize"], "{%d,%d}" % (30 * d, 20 * d))
            ox, oy = (float(v) for v in frame["offset"].strip("{}").split(","))
            frames[d] = (ox / d, oy / d)
            texture = os.path.join(self.p.out, prefix + "s", "s.png")
            self.assertEqual(png_pixel(texture, int(numbers[0]), int(numbers[1])), (255, 0, 0, 255))
        # block centre (13, 7) from the frame centre (15, 10), y up: (-2, 3) points in each set
        self.assertEqual(set(frames.values()), {(-2.0, 3.0)})

    def test_clear_margins_of_pictures_go_to_one_index_for_every_set(self):
        # a picture clear but for a 10x6 block at (8, 4); one filled to its edges; a JPEG
        write(os.path.join(self.p.src, "art", "ui", "dot.svg"),
              '<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">'
              '<rect x="8" y="4" width="10" height="6" fill="#ff0000"/></svg>')
        self.family(defaults={"w": 30}, outputs=[{"name": "ui/chip.png", "fill": "#00ff00"},
                                                 {"name": "ui/chip.jpg", "fill": "#0000ff"}])
        lines = self.built_index("picture_margins.txt")
        # the block and one clear pixel around it, in each set's pixels; nothing for the rest
        self.assertEqual(sorted(lines), ["30 20 7 3 12 8 ui/dot.png",
                                         "60 40 15 7 22 14 2x/ui/dot.png",
                                         "90 60 23 11 32 20 3x/ui/dot.png"])
        for prefix, d in (("", 1), ("2x/", 2), ("3x/", 3)):
            png = os.path.join(self.p.out, prefix + "ui/dot.png")
            self.assertEqual(png_pixel(png, 8 * d, 4 * d)[3], 255)          # inside the box
            self.assertEqual(png_pixel(png, 8 * d - 1, 4 * d - 1)[3], 0)    # its clear border

    def test_a_picture_lying_across_its_box_gets_bands_of_rows(self):
        # two blocks on a diagonal: eight bands of five rows, each cut to the columns of its
        # rows and of the row on either side; the bands with nothing near them are left out
        write(os.path.join(self.p.src, "art", "ui", "diag.svg"),
              '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">'
              '<rect x="2" y="2" width="10" height="10" fill="#ff0000"/>'
              '<rect x="28" y="28" width="10" height="10" fill="#0000ff"/></svg>')
        self.assertEqual(self.p.plan().returncode, 0)
        lines = self.built_index("picture_margins.txt")
        self.assertEqual(sorted(l for l in lines if l.endswith(" ui/diag.png")), sorted([
            "40 40 1 1 12 5 ui/diag.png", "40 40 1 6 12 5 ui/diag.png", "40 40 1 11 12 5 ui/diag.png",
            "40 40 27 26 12 5 ui/diag.png", "40 40 27 31 12 5 ui/diag.png", "40 40 27 36 12 3 ui/diag.png"]))
        for prefix in ("2x/", "3x/"):
            self.assertEqual(len([l for l in lines if l.endswith(" %sui/diag.png" % prefix)]), 6)

    def test_opaque_art_gets_its_largest_opaque_box_in_every_set(self):
        # the 10x6 block at (8, 4) is the opaque part; the index holds it one pixel inside
        write(os.path.join(self.p.src, "art", "ui", "dot.svg"),
              '<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20">'
              '<rect x="8" y="4" width="10" height="6" fill="#ff0000"/>'
              '<rect x="2" y="12" width="26" height="2" fill="#00ff00" fill-opacity="0.5"/></svg>')
        write(os.path.join(self.p.src, "art", "opaque.json"), json.dumps({"pictures": ["ui/dot.png"]}))
        self.assertEqual(self.p.plan().returncode, 0)
        self.assertEqual(read(os.path.join(self.p.plan_dir, "errors.txt")), "")
        lines = self.built_index("picture_opaque.txt")
        self.assertEqual(sorted(lines), ["30 20 9 5 8 4 ui/dot.png",
                                         "60 40 17 9 18 10 2x/ui/dot.png",
                                         "90 60 25 13 28 16 3x/ui/dot.png"])

    def test_opaque_art_that_is_no_rectangle_gets_a_box_per_part(self):
        # an L: a 30x8 bar over an 8x8 foot; the bar's box comes first, then the foot's below it
        write(os.path.join(self.p.src, "art", "ui", "ell.svg"),
              '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">'
              '<rect x="2" y="2" width="30" height="8" fill="#ff0000"/>'
              '<rect x="2" y="10" width="8" height="8" fill="#0000ff"/></svg>')
        write(os.path.join(self.p.src, "art", "opaque.json"), json.dumps({"pictures": ["ui/ell.png"]}))
        self.assertEqual(self.p.plan().returncode, 0)
        lines = self.built_index("picture_opaque.txt")
        self.assertEqual(sorted(lines), sorted([
            "40 20 3 3 28 6 ui/ell.png", "40 20 3 11 6 6 ui/ell.png",
            "80 40 5 5 58 14 2x/ui/ell.png", "80 40 5 21 14 14 2x/ui/ell.png",
            "120 60 7 7 88 22 3x/ui/ell.png", "120 60 7 31 22 22 3x/ui/ell.png"]))

    def test_opaque_art_that_is_no_picture_is_reported(self):
        write(os.path.join(self.p.src, "art", "ui", "dot.svg"),
              '<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20"/>')
        write(os.path.join(self.p.src, "art", "opaque.json"),
              json.dumps({"pictures": ["ui/dot.png", "ui/gone.png"]}))
        self.p.plan()
        self.assertIn("'ui/gone.png' is no PNG picture of the art",
                      read(os.path.join(self.p.plan_dir, "errors.txt")))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def jpeg_size(path):
    """(width, height) from the first start-of-frame marker of a JPEG."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 2
    while pos + 9 < len(data):
        marker, length = data[pos + 1], int.from_bytes(data[pos + 2:pos + 4], "big")
        if marker in (0xC0, 0xC1, 0xC2):
            return int.from_bytes(data[pos + 7:pos + 9], "big"), int.from_bytes(data[pos + 5:pos + 7], "big")
        pos += 2 + length
    raise ValueError("%s: no frame header" % path)


def picture_size(path):
    return png_size(path) if path.endswith(".png") else jpeg_size(path)


@unittest.skipUnless(os.path.isdir(os.path.join(CONTENT, "2x")), "no built 2x set")
class BuiltSetsTest(unittest.TestCase):
    """In the built content every picture of the 2x and 3x sets is its 1x twin at twice and
    three times the pixels, and every 1x picture not drawn at its own scale has its twins."""

    def test_every_picture_has_its_twins_at_their_pixels_per_point(self):
        jobs_dir = os.path.join(os.path.dirname(CONTENT), "content-plan", "jobs")
        problems = []
        singles = set()
        if os.path.isdir(jobs_dir):
            for f in os.listdir(jobs_dir):
                with open(os.path.join(jobs_dir, f), encoding="utf-8") as fh:
                    job = json.load(fh)
                if job["kind"] == "picture" and float((job["params"] or {}).get("scale", 1)) != 1:
                    singles.add(job["name"])
        for d, _dirs, files in os.walk(CONTENT):
            rel_dir = os.path.relpath(d, CONTENT).replace(os.sep, "/")
            if rel_dir.split("/")[0] in ("2x", "3x"):
                continue
            for f in files:
                if not f.endswith((".png", ".jpg")):
                    continue
                rel = f if rel_dir == "." else rel_dir + "/" + f
                if rel in singles:
                    continue
                # a sheet is trimmed per set (its size follows no rule) and may leave out a set
                sheet = os.path.exists(os.path.join(d, os.path.splitext(f)[0] + ".plist"))
                w, h = picture_size(os.path.join(d, f))
                for density in (2, 3):
                    twin = os.path.join(CONTENT, "%dx" % density, rel)
                    if not os.path.exists(twin):
                        if not sheet:
                            problems.append("%s has no %dx twin" % (rel, density))
                        continue
                    tw, th = picture_size(twin)
                    if not sheet and (abs(tw - w * density) > 1 or abs(th - h * density) > 1):
                        problems.append("%dx/%s is %dx%d, not %d times %dx%d" % (density, rel, tw, th, density, w, h))
        self.assertEqual(problems, [])


class BuiltSoundTest(unittest.TestCase):
    """Real recipes of each kind (effect layers, voice line, music loop) decode to real sound."""

    CASES = [("sound/General/button_general.mp3", 0.05, 2.0),
             ("sound/well done.mp3", 0.3, 4.0),
             ("sound/Kids Fun.mp3", 5.0, 60.0)]

    def test_built_sounds_decode_with_sound_in_them(self):
        for name, shortest, longest in self.CASES:
            with self.subTest(name=name):
                path = os.path.join(CONTENT, name)
                self.assertTrue(os.path.isfile(path), "%s not built" % path)
                secs = float(subprocess.run(["soxi", "-D", path], capture_output=True, text=True,
                                            check=True).stdout)
                self.assertGreater(secs, shortest)
                self.assertLess(secs, longest)
                stat = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
                peak = float(next(l for l in stat.splitlines() if l.startswith("Maximum amplitude")).split()[-1])
                self.assertGreater(peak, 0.2)       # normalised, not silence


class AuditTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="glimmer-audit-test-")
        self.content = os.path.join(self.dir, "content")
        self.game = os.path.join(self.dir, "game")
        self.tables = os.path.join(self.dir, "tables")
        for rel in ("hand.png", "sound/general/tap.mp3", "ui/bg.png", "studio/Home.csb"):
            write(os.path.join(self.content, rel), "x")
        self.layout = {"version": 1, "root": {"kind": "node", "name": "Scene", "children": [
            {"kind": "sprite", "name": "bg", "picture": "ui/bg.png"},
            {"kind": "button", "name": "btn_play", "normal": "ui/bg.png",
             "children": [{"kind": "node", "name": "Audio", "audio": {"file": "sound/general/tap.mp3"}}]}]},
            "timeline": {"animations": [{"name": "in", "start": 0, "end": 10}]}}
        self.save_layout()
        write(os.path.join(self.game, "home", "Home.cpp"),
              '// "commented/out.png" is not looked for\n'
              'auto a = "hand.png"; auto b = "Home.csb"; auto c = dir + "_1.png";\n'
              'auto d = "PNG/x/lollipop%d.png"; auto e = std::string("sound/general/tap.mp3");\n')
        write(os.path.join(self.tables, "layout_nodes", "home.txt"),
              "# the home screen\n[Home.csb]\nnode bg\nnode Audio\nanimation in\n")
        # a sprite-frame name used in code is satisfied by a built sheet that holds the frame
        os.makedirs(os.path.join(self.content, "loading"))
        with open(os.path.join(self.content, "loading", "sheet.plist"), "wb") as f:
            plistlib.dump({"frames": {"001.png": {"frame": "{{0,0},{4,4}}"}},
                           "metadata": {"format": 2, "textureFileName": "sheet.png"}}, f)
        write(os.path.join(self.content, "loading", "sheet.png"), "x")
        write(os.path.join(self.game, "load.cpp"), 'frameCache.getSpriteFrame("001.png");\n')

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def save_layout(self):
        write(os.path.join(self.content, "studio", "Home.csb"), json.dumps(self.layout))

    def problems(self):
        return content_audit.audit(self.content, self.game, self.tables)[0]

    def test_complete_content_passes(self):
        self.assertEqual(self.problems(), [])

    def test_each_kind_of_miss_is_listed(self):
        # exact case: the game's "sound/General" is not the built "sound/general"
        write(os.path.join(self.game, "more.cpp"), 'play("sound/General/tap.mp3");\n'
              # a raw string with a lone quote, and a quote character, must not hide the next name
              'auto s = R"glsl(a "b)glsl"; load("ui/raw.png");\n'
              'char q = \'"\'; load("ui/quote.png");\n')
        self.layout["root"]["children"][0]["picture"] = "ui/bg_h.png"
        self.layout["root"]["children"].append({"kind": "sprite", "name": "logo",
                                                "picture": {"frame": "logo.png", "sheet": "ui/home.plist"}})
        self.save_layout()
        write(os.path.join(self.tables, "generated_names", "cat.txt"), "# flavours\nPNG/cherry.png\n")
        write(os.path.join(self.tables, "layout_nodes", "home.txt"),
              "[Home.csb]\nnode btn_next\nanimation out\n[Missing.csb]\nnode x\n")
        text = "\n".join(self.problems())
        for expected in ("'sound/General/tap.mp3' (named in game/more.cpp:1)",
                         "'ui/bg_h.png'", "'ui/home.plist'", "'PNG/cherry.png' (named in cat.txt:2)",
                         "no node 'btn_next'", "no animation 'out'", "'Missing.csb' is missing",
                         "'ui/raw.png' (named in game/more.cpp:2)", "'ui/quote.png' (named in game/more.cpp:3)"):
            self.assertIn(expected, text)
        self.assertEqual(len(self.problems()), 9, text)

    def test_literals_joined_onto_a_folder_are_found_under_it(self):
        write(os.path.join(self.content, "PNG", "home", "bg.jpg"), "x")
        write(os.path.join(self.game, "home", "HomeScene.cpp"), 'picture("bg.jpg"); picture("logo.png");\n')
        write(os.path.join(self.tables, "prefixes.txt"), "# home\ngame/home/HomeScene.cpp | ui/ | PNG/home/\n")
        self.assertEqual(self.problems(), ["missing 'logo.png' (named in game/home/HomeScene.cpp:1, "
                                           "looked for under ui/, PNG/home/)"])

    def test_fragments_runtime_files_and_pending_names(self):
        write(os.path.join(self.game, "save.cpp"), 'save("candy0.png"); load("PNG/box0.png");\n')
        write(os.path.join(self.tables, "not_content.txt"), "# written by the game\ncandy0.png\n")
        write(os.path.join(self.tables, "pending.txt"), "PNG/box0.png\nhand.png\n")
        # the pending box may be missing; the pending hand exists, so its line must go
        self.assertEqual(self.problems(), ["'hand.png' is built now: remove it from pending.txt:2"])


class EdgeAuditTest(unittest.TestCase):
    """The rule for pictures cut at their own edge, on pictures rendered here."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="glimmer-edge-test-")
        self.content = os.path.join(self.dir, "content")
        self.tables = os.path.join(self.dir, "tables")
        os.makedirs(self.tables)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def picture(self, rel, shapes, w=40, h=30):
        """A PNG of `shapes` (SVG elements) on a transparent w x h picture."""
        path = os.path.join(self.content, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        svg = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (w, h, shapes)
        subprocess.run(["rsvg-convert", "--format=png", "-o", path], input=svg.encode(), check=True)

    def problems(self, allowed=""):
        write(os.path.join(self.tables, "edge_to_edge.txt"), allowed)
        return content_audit.edge_problems(content_audit.Content(self.content), self.tables)

    def test_pictures_reaching_their_edges_are_named_with_those_edges(self):
        self.picture("whole.png", '<circle cx="20" cy="15" r="10" fill="red"/>')
        self.picture("soft.png", '<rect x="0" y="5" width="40" height="20" fill="red" opacity="0.3"/>')
        self.picture("jar.png", '<rect x="5" y="-10" width="30" height="30" fill="red"/>')
        self.picture("table.png", '<rect x="-5" y="10" width="50" height="30" fill="red"/>')
        self.assertEqual(self.problems(), [
            "'jar.png' is cut at its top edge: draw it whole, or list it in edge_to_edge.txt "
            "if it is meant to run to the edge",
            "'table.png' is cut at its bottom and left and right edges: draw it whole, or list it "
            "in edge_to_edge.txt if it is meant to run to the edge"])
        # Listed with the edges it may reach, the table passes; a further edge still counts.
        self.assertEqual(len(self.problems("table.png bottom left right\njar.png top\n")), 0)
        self.assertEqual(len(self.problems("t*.png left right\njar.png\n")), 1)

    def test_opaque_art_is_opaque_in_its_whole_box_in_every_set(self):
        # a block opaque at x 5..34, y 10..19, its top row half clear; a 2x set of the same
        self.picture("counter.png", '<rect x="5" y="10" width="30" height="10" fill="red"/>'
                                    '<rect x="5" y="9" width="30" height="1" fill="red" opacity="0.5"/>')
        self.picture("2x/counter.png", '<rect x="10" y="20" width="60" height="20" fill="red"/>', 80, 60)
        content = lambda: content_audit.Content(self.content)
        write(os.path.join(self.content, "picture_opaque.txt"),
              "# opaque art\n40 30 5 10 30 10 counter.png\n80 60 10 20 60 20 2x/counter.png\n")
        self.assertEqual(content_audit.opaque_problems(content()), [])
        write(os.path.join(self.content, "picture_opaque.txt"),
              "40 30 5 9 30 11 counter.png\n40 30 5 10 30 10 gone.png\n")
        self.assertEqual(content_audit.opaque_problems(content()), [
            "picture_opaque.txt:1: 'counter.png' is not opaque in its box (first at 5, 9)",
            "picture_opaque.txt:2: 'gone.png' is no 40x30 picture of the content",
            "picture_opaque.txt: 'counter.png' is listed, but not '2x/counter.png'"])

    def test_sheet_frames_are_looked_at_one_by_one(self):
        # Two frames side by side: the left one whole, the right one cut at its top; a third
        # frame was trimmed by the packer at its top, so that edge is not its own.
        self.picture("ui/sheet.png", '<circle cx="10" cy="15" r="6" fill="red"/>'
                                     '<rect x="22" y="0" width="16" height="20" fill="red"/>'
                                     '<rect x="44" y="0" width="12" height="12" fill="red"/>', w=60)
        frames = {
            "whole.png": {"frame": "{{0,0},{20,30}}", "sourceColorRect": "{{0,0},{20,30}}", "sourceSize": "{20,30}"},
            "cut.png": {"frame": "{{20,0},{20,30}}", "sourceColorRect": "{{0,0},{20,30}}", "sourceSize": "{20,30}"},
            "trimmed.png": {"frame": "{{42,0},{16,14}}", "sourceColorRect": "{{2,6},{16,14}}", "sourceSize": "{20,30}"},
        }
        with open(os.path.join(self.content, "ui", "sheet.plist"), "wb") as f:
            plistlib.dump({"frames": frames, "metadata": {"format": 2, "textureFileName": "sheet.png"}}, f)
        problems = self.problems()
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("'ui/sheet.plist:cut.png' is cut at its top edge", problems[0])

    def test_the_list_stays_true(self):
        self.picture("belt.png", '<rect x="-5" y="5" width="50" height="20" fill="red"/>')
        self.picture("star.png", '<circle cx="20" cy="15" r="10" fill="red"/>')
        problems = self.problems("belt.png left right\nstar.png\nghost.png top\nbelt.png middle\n")
        self.assertEqual(problems, [
            "edge_to_edge.txt:4: 'middle' is not an edge (top, bottom, left, right)",
            "edge_to_edge.txt:2: 'star.png' no longer reaches its top or bottom or left or right edge: "
            "remove the line",
            "edge_to_edge.txt:3: 'ghost.png' names no built picture"])
        write(os.path.join(self.content, "broken.png"), "not a picture")
        self.assertIn("'broken.png' is not a readable PNG", self.problems("belt.png left right\n"))


if __name__ == "__main__":
    unittest.main()
