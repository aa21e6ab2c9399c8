#!/usr/bin/env python3
"""The content audit: every content file the game names must exist in the built content, and
every layout the game looks into must hold the nodes and animations it looks up.

usage: content_audit.py --content BUILD/content --game GAME_DIR --tables TESTS/content

Names are resolved the way the game resolves them: the layout folder first, then the content
root. Matching is exact, blanks and case included ("sound/general/x.mp3" is not
"sound/General/x.mp3"), whatever the file system would forgive.

What is checked:
  - every string literal in the game's C++ sources that ends in a content extension, except
    printf patterns ("lollipop%d.png") and tails joined on with '+' (dir + "_1.png"), whose
    full names belong in generated_names/, and the names listed in not_content.txt (files
    the game writes itself, pieces it joins in other ways);
  - prefixes.txt: "SOURCE | FOLDER | FOLDER ..." lines for sources that join their literals
    onto folders at run time (rootPath + "bg.jpg"); such a literal is found under any of them;
  - names listed in pending.txt may be missing (content that belongs to a screen not built
    yet); one that exists is reported, so the list only shrinks;
  - every name in generated_names/*.txt (one per line; '#' starts a comment line);
    a name that is a frame of a built sprite sheet counts as present;
  - every picture, sheet, font file, particle file, sound and nested layout a built layout
    names, including sprite-sheet frames; every texture a built plist names;
  - layout_nodes/*.txt: sections "[layout file]" followed by "node NAME" / "animation NAME"
    lines, checked against the built layout (nested layouts' nodes count, as they are in the
    tree the game searches).
  - the sources the content plan had to leave out (--plan-errors);
  - the opaque art index: every box it gives is fully opaque in its picture, in every set
    (the background under it is left undrawn);
  - pictures cut at their own edge: a PNG (or a frame of a sprite sheet) whose opaque pixels
    reach an edge of the picture looks cut off on screen. Pictures meant to run edge to edge
    (a table across the screen, a belt piece that joins the next one, a pipe that hangs from
    the sky) are listed in edge_to_edge.txt with the edges they may reach; an entry that names
    no built picture, or edges none of its pictures reach any more, is reported too. JPEGs are
    backgrounds and opaque by nature, so they are not looked at. Needs pngtopnm (--pngtopnm).
Exit status 1 lists every problem, one per line.
"""

import argparse
import concurrent.futures
import fnmatch
import json
import os
import plistlib
import re
import subprocess
import sys

LAYOUT_FOLDER = "studio"
CONTENT_EXTS = (".png", ".jpg", ".mp3", ".csb", ".plist", ".ttf", ".fnt", ".ogg", ".wav")
SOURCE_EXTS = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl")
# A C++ string literal, or something to step over: a comment, a raw string (shader text and
# the like; skipped so its quotes cannot throw the scan off), a character literal.
TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|\bR"([^(\s"]*)\(.*?\)\1"|"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)*\'', re.S)
PICTURE_KEYS = ("picture", "bgPicture", "normal", "pressed", "disabled", "background",
                "backgroundSelected", "cross", "backgroundDisabled", "crossDisabled")


class Content:
    """The set of built files, by exact relative name."""

    def __init__(self, root):
        self.root = root
        self.files = set()
        for d, _dirs, files in os.walk(root):
            for f in files:
                self.files.add(os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/"))

    def resolve(self, name):
        """The built file the game gets for `name`, or None."""
        for candidate in (LAYOUT_FOLDER + "/" + name, name):
            if candidate in self.files:
                return candidate
        return None

    def path(self, rel):
        return os.path.join(self.root, rel)


def unescape(lit):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), lit)


def game_literals(game_dir):
    """(name, 'file:line') for each content-like string literal in the game's sources."""
    found = []
    for d, _dirs, files in os.walk(game_dir):
        for f in sorted(files):
            if not f.endswith(SOURCE_EXTS):
                continue
            path = os.path.join(d, f)
            with open(path, encoding="utf-8", errors="replace") as fh:
                text = fh.read()
            for m in TOKEN.finditer(text):
                if m.group(2) is None:
                    continue
                lit = unescape(m.group(2))
                if not lit.lower().endswith(CONTENT_EXTS) or "%" in lit:
                    continue
                if lit.lower() in CONTENT_EXTS:        # a bare extension glued on at run time
                    continue
                if text[:m.start()].rstrip().endswith("+"):   # the tail of a name joined at run time
                    continue
                line = text.count("\n", 0, m.start()) + 1
                found.append((lit, "%s:%d" % (os.path.relpath(path, os.path.dirname(game_dir)), line)))
    return found


def read_names(path):
    """Non-empty, non-comment lines of a table file."""
    names = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            s = line.strip()
            if s and not s.startswith("#"):
                names.append((s, "%s:%d" % (os.path.basename(path), n)))
    return names


def read_prefixes(path):
    """{source path relative to the repository: [folder, ...]} from prefixes.txt."""
    prefixes = {}
    if os.path.isfile(path):
        for line, where in read_names(path):
            parts = [p.strip() for p in line.split("|")]
            if len(parts) >= 2 and all(parts):
                prefixes[parts[0]] = parts[1:]
    return prefixes


def table_files(folder):
    if not os.path.isdir(folder):
        return []
    return [os.path.join(folder, f) for f in sorted(os.listdir(folder)) if f.endswith(".txt")]


def sheet_frames(content, sheet_rel):
    try:
        with open(content.path(sheet_rel), "rb") as f:
            doc = plistlib.load(f)
        return set(doc.get("frames", {}))
    except (OSError, plistlib.InvalidFileException, ValueError, AttributeError):
        return set()


def load_layout(content, rel):
    try:
        with open(content.path(rel), encoding="utf-8") as f:
            return json.load(f), None
    except (OSError, ValueError) as e:
        return None, "%s: not a readable layout (%s)" % (rel, e)


def walk_nodes(node):
    if not isinstance(node, dict):
        return
    yield node
    for child in node.get("children", []) or []:
        yield from walk_nodes(child)


def layout_references(content, rel, doc):
    """(name, where, frames-of-sheets) for every file the layout names; frames are checked
    against the layout's own sheets when the name is a frame rather than a file."""
    refs, problems = [], []
    sheet_names = {}
    for sheet in doc.get("sheets", []) or []:
        refs.append((sheet, rel + " sheets"))
        resolved = content.resolve(sheet)
        if resolved:
            for fr in sheet_frames(content, resolved):
                sheet_names[fr] = sheet

    def picture(value, where):
        if isinstance(value, str):
            if value and value not in sheet_names:
                refs.append((value, where))
        elif isinstance(value, dict):
            sheet, frame = value.get("sheet"), value.get("frame")
            if sheet:
                resolved = content.resolve(sheet)
                if not resolved:
                    refs.append((sheet, where))
                elif frame not in sheet_frames(content, resolved):
                    problems.append("%s: frame '%s' is not in %s" % (where, frame, sheet))
            elif frame and frame not in sheet_names:
                problems.append("%s: frame '%s' is in none of the layout's sheets" % (where, frame))

    for node in walk_nodes(doc.get("root")):
        where = "%s node '%s'" % (rel, node.get("name", ""))
        for key in PICTURE_KEYS:
            if key in node:
                picture(node[key], where + " " + key)
        for kf in (node.get("keyframes", {}) or {}).get("picture", []) or []:
            picture(kf.get("value"), where + " keyframe picture")
        font = (node.get("title") or {}).get("font") if isinstance(node.get("title"), dict) else None
        for f in (node.get("font"), font):
            if isinstance(f, str) and f.lower().endswith(".ttf"):   # bare names are system fonts
                refs.append((f, where + " font"))
        for key in ("plist", "file"):
            if isinstance(node.get(key), str):
                refs.append((node[key], where + " " + key))
        audio = node.get("audio")
        if isinstance(audio, dict) and isinstance(audio.get("file"), str):
            refs.append((audio["file"], where + " audio"))
    return refs, problems


def plist_references(content, rel):
    try:
        with open(content.path(rel), "rb") as f:
            doc = plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ValueError) as e:
        return [], ["%s: not a readable plist (%s)" % (rel, e)]
    if not isinstance(doc, dict):
        return [], []
    texture = None
    if "maxParticles" in doc and not doc.get("textureImageData"):
        texture = doc.get("textureFileName")
    elif isinstance(doc.get("metadata"), dict) and "frames" in doc:
        texture = doc["metadata"].get("textureFileName")
    if not texture:
        return [], []
    beside = os.path.join(os.path.dirname(rel), texture).replace(os.sep, "/")
    if content.resolve(beside) or content.resolve(texture):
        return [], []
    return [(texture, rel + " textureFileName")], []


def all_node_names(content, rel, doc, seen):
    names = set()
    for node in walk_nodes(doc.get("root")):
        if node.get("name"):
            names.add(node["name"])
        nested = node.get("file") if node.get("kind") == "file" else None
        if isinstance(nested, str):
            target = content.resolve(nested)
            if target and target not in seen:
                sub, _err = load_layout(content, target)
                if sub:
                    names |= all_node_names(content, target, sub, seen | {target})
    return names


def check_layout_tables(content, tables_dir, problems):
    for table in table_files(os.path.join(tables_dir, "layout_nodes")):
        layout = nodes = anims = None
        for line, where in read_names(table):
            if line.startswith("[") and line.endswith("]"):
                layout = line[1:-1]
                rel = content.resolve(layout)
                doc = None
                if not rel:
                    problems.append("%s: layout '%s' is missing" % (where, layout))
                else:
                    doc, err = load_layout(content, rel)
                    if err:
                        problems.append(err)
                if doc:
                    nodes = all_node_names(content, rel, doc, {rel})
                    anims = {a.get("name") for a in (doc.get("timeline") or {}).get("animations", []) or []}
                else:
                    nodes = anims = None
                continue
            kind, _, name = line.partition(" ")
            if layout is None or kind not in ("node", "animation") or not name:
                problems.append("%s: expected '[layout]', 'node NAME' or 'animation NAME'" % where)
                continue
            if nodes is None:
                continue
            if kind == "node" and name not in nodes:
                problems.append("%s: '%s' has no node '%s'" % (where, layout, name))
            if kind == "animation" and name not in anims:
                problems.append("%s: '%s' has no animation '%s'" % (where, layout, name))


def audit(content_dir, game_dir, tables_dir):
    content = Content(content_dir)
    problems = []
    skip = set()
    not_content = os.path.join(tables_dir, "not_content.txt")
    if os.path.isfile(not_content):
        skip = {n for n, _ in read_names(not_content)}

    pending = {}
    pending_file = os.path.join(tables_dir, "pending.txt")
    if os.path.isfile(pending_file):
        pending = dict(read_names(pending_file))

    wanted = [(n, w) for n, w in game_literals(game_dir) if n not in skip] if os.path.isdir(game_dir) else []
    for table in table_files(os.path.join(tables_dir, "generated_names")):
        wanted += read_names(table)

    for rel in sorted(content.files):
        if rel.endswith(".csb"):
            doc, err = load_layout(content, rel)
            if err:
                problems.append(err)
                continue
            refs, more = layout_references(content, rel, doc)
            wanted += refs
            problems += more
        elif rel.endswith(".plist"):
            refs, more = plist_references(content, rel)
            wanted += refs
            problems += more

    # A name in the code may be a frame of a loaded sprite sheet ("001.png") rather than a file.
    frames = set()
    for rel in content.files:
        if rel.endswith(".plist"):
            frames |= sheet_frames(content, rel)
    prefixes = read_prefixes(os.path.join(tables_dir, "prefixes.txt"))
    for name, where in wanted:
        joined = prefixes.get(where.rsplit(":", 1)[0], [])
        if content.resolve(name) or name in pending or name in frames:
            continue
        if any(content.resolve(folder + name) for folder in joined):
            continue
        problems.append("missing '%s' (named in %s%s)" % (
            name, where, ", looked for under " + ", ".join(joined) if joined else ""))
    for name, where in sorted(pending.items()):
        if content.resolve(name):
            problems.append("'%s' is built now: remove it from %s" % (name, where))
    check_layout_tables(content, tables_dir, problems)
    return problems, len(wanted), len(pending)


# --- pictures cut at their own edge ------------------------------------------------------

EDGES = ("top", "bottom", "left", "right")
OPAQUE = 128  # the alpha from which a pixel counts as drawn


def alpha_plane(path, pngtopnm):
    """(width, height, alpha bytes row by row from the top) of a PNG; None if unreadable."""
    try:
        out = subprocess.run([pngtopnm, "-alpha", path], capture_output=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    # The header is four fields, each ended by one whitespace byte; the samples follow at once
    # and may themselves be whitespace values (a split would swallow them).
    m = re.match(rb"P4\s+(\d+)\s+(\d+)\s", out)
    if m:  # only fully clear or fully opaque pixels: a bitmap, 1 (black) where clear
        w, h = int(m.group(1)), int(m.group(2))
        stride = (w + 7) // 8
        bits = out[m.end():]
        if len(bits) < stride * h:
            return None
        data = bytes(0 if bits[y * stride + x // 8] & (0x80 >> (x % 8)) else 255
                     for y in range(h) for x in range(w))
        return (w, h, data)
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", out)
    if not m:
        return None
    w, h, maxval = int(m.group(1)), int(m.group(2)), int(m.group(3))
    data = out[m.end():]
    if maxval > 255:  # 16-bit samples: the high byte is enough to tell drawn from empty
        data = data[0::2]
    return (w, h, data) if len(data) >= w * h else None


def touched_edges(plane, rect):
    """The edges of `rect` (x, y, w, h) along which some pixel of `plane` is opaque."""
    w, _h, a = plane
    x, y, rw, rh = rect
    lines = {"top": (y * w + x, 1, rw), "bottom": ((y + rh - 1) * w + x, 1, rw),
             "left": (y * w + x, w, rh), "right": (y * w + x + rw - 1, w, rh)}
    return {edge for edge, (start, step, n) in lines.items()
            if max(a[start:start + step * n:step], default=0) >= OPAQUE}


def numbers(text):
    return [int(float(v)) for v in re.findall(r"-?[\d.]+", str(text))]


def frame_rects(doc):
    """{frame name: ((x, y, w, h) in the texture, the edges that are the frame's own)} of a
    sheet plist. A frame trimmed on a side keeps that side's edge off the list: there the
    cut is the packer's, not the picture's. Rotated frames are checked as they lie."""
    out = {}
    for name, fr in (doc.get("frames") or {}).items():
        if not isinstance(fr, dict):
            continue
        rect = numbers(fr.get("frame", fr.get("textureRect", "")))
        if len(rect) != 4:
            continue
        x, y, w, h = rect
        if fr.get("rotated") or fr.get("textureRotated"):
            out[name] = ((x, y, h, w), set(EDGES))
            continue
        colour = numbers(fr.get("sourceColorRect", "")) or [0, 0, w, h]
        size = numbers(fr.get("sourceSize", fr.get("spriteSourceSize", ""))) or [w, h]
        own = set()
        if len(colour) == 4 and len(size) == 2:
            ox, oy, cw, ch = colour
            own = {e for e, on in (("top", oy <= 0), ("left", ox <= 0), ("bottom", oy + ch >= size[1]),
                                   ("right", ox + cw >= size[0])) if on}
        out[name] = ((x, y, w, h), own)
    return out


def read_allowed(path):
    """[(pattern, edges, 'file:line')] from edge_to_edge.txt: "NAME [EDGE ...]", shell
    wildcards allowed in NAME, no edge named meaning all four."""
    allowed = []
    if os.path.isfile(path):
        for line, where in read_names(path):
            words = line.split("#", 1)[0].split()
            if words:
                allowed.append((words[0], set(words[1:]) or set(EDGES), where))
    return allowed


def edge_problems(content, tables_dir, pngtopnm="pngtopnm"):
    """Pictures whose opaque pixels reach their own edge without being listed as meant to."""
    problems = []
    allowed = read_allowed(os.path.join(tables_dir, "edge_to_edge.txt"))
    for pattern, edges, where in allowed:
        if edges - set(EDGES):
            problems.append("%s: '%s' is not an edge (top, bottom, left, right)" % (where, " ".join(sorted(edges - set(EDGES)))))

    # Each job: (name told, picture file, rects to check with their own edges).
    jobs, sheet_textures = [], set()
    for rel in sorted(content.files):
        if not rel.endswith(".plist"):
            continue
        try:
            with open(content.path(rel), "rb") as f:
                doc = plistlib.load(f)
        except (OSError, plistlib.InvalidFileException, ValueError):
            continue
        if not isinstance(doc, dict) or not isinstance(doc.get("metadata"), dict) or "frames" not in doc:
            continue
        texture = doc["metadata"].get("textureFileName", "")
        tex = os.path.join(os.path.dirname(rel), texture).replace(os.sep, "/")
        if tex not in content.files:
            continue
        sheet_textures.add(tex)
        jobs.append((rel, tex, [(rel + ":" + name, r, own) for name, (r, own) in sorted(frame_rects(doc).items())]))
    for rel in sorted(content.files):
        if rel.lower().endswith(".png") and rel not in sheet_textures:
            jobs.append((rel, rel, None))

    def look(job):
        told, picture, frames = job
        plane = alpha_plane(content.path(picture), pngtopnm)
        if plane is None:
            return [(told, None)]
        if frames is None:
            frames = [(told, (0, 0, plane[0], plane[1]), set(EDGES))]
        return [(name, touched_edges(plane, r) & own) for name, r, own in frames
                if r[0] >= 0 and r[1] >= 0 and r[2] > 0 and r[3] > 0
                and r[0] + r[2] <= plane[0] and r[1] + r[3] <= plane[1]]

    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = [r for rs in pool.map(look, jobs) for r in rs]

    used = {where: set() for _p, _e, where in allowed}   # edges each entry was needed for
    matched = {where: False for _p, _e, where in allowed}
    for name, touched in results:
        if touched is None:
            problems.append("'%s' is not a readable PNG" % name)
            continue
        may = set()
        # The 2x and 3x sets of a picture share its entry.
        plain = re.sub(r"^\d+x/", "", name)
        for pattern, edges, where in allowed:
            if fnmatch.fnmatchcase(plain, pattern):
                matched[where] = True
                used[where] |= touched & edges
                may |= edges
        cut = [e for e in EDGES if e in touched - may]
        if cut:
            problems.append("'%s' is cut at its %s edge%s: draw it whole, or list it in "
                            "edge_to_edge.txt if it is meant to run to the edge"
                            % (name, " and ".join(cut), "s" if len(cut) > 1 else ""))
    for pattern, edges, where in allowed:
        if not matched[where]:
            problems.append("%s: '%s' names no built picture" % (where, pattern))
        elif not edges & used[where] and not edges - set(EDGES):
            problems.append("%s: '%s' no longer reaches its %s edge: remove the line"
                            % (where, pattern, " or ".join(e for e in EDGES if e in edges)))
    return problems


def opaque_problems(content, pngtopnm="pngtopnm"):
    """The opaque art index: each line's picture exists at that size and is fully opaque in
    the whole box, since the background under that box is left undrawn; and every set of a
    listed picture has its line."""
    index = "picture_opaque.txt"
    if index not in content.files:
        return []
    problems, listed = [], set()
    for number, line in enumerate(open(content.path(index), encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        fields = line.split(" ", 6)
        if len(fields) != 7 or not all(f.isdigit() for f in fields[:6]):
            problems.append("%s:%d: not WIDTH HEIGHT LEFT TOP WIDTH HEIGHT NAME" % (index, number))
            continue
        w, h, left, top, bw, bh = (int(f) for f in fields[:6])
        name = fields[6]
        listed.add(name)
        plane = alpha_plane(content.path(name), pngtopnm) if name in content.files else None
        if plane is None or plane[:2] != (w, h):
            problems.append("%s:%d: '%s' is no %dx%d picture of the content" % (index, number, name, w, h))
            continue
        a = plane[2]
        clear = [(x, y) for y in range(top, top + bh) for x in range(left, left + bw) if a[y * w + x] != 255]
        if clear:
            problems.append("%s:%d: '%s' is not opaque in its box (first at %d, %d)" % ((index, number, name) + clear[0]))
    for name in sorted(listed):
        plain = re.sub(r"^\d+x/", "", name)
        for built in [plain] + ["%dx/%s" % (d, plain) for d in (2, 3)]:
            if built in content.files and built not in listed:
                problems.append("%s: '%s' is listed, but not '%s'" % (index, plain, built))
    return problems


def main(argv):
    ap = argparse.ArgumentParser(description="content audit")
    ap.add_argument("--content", required=True)
    ap.add_argument("--game", required=True)
    ap.add_argument("--tables", required=True)
    ap.add_argument("--plan-errors", help="the content plan's list of sources it left out")
    ap.add_argument("--pngtopnm", default="pngtopnm", help="netpbm's pngtopnm, to read the pictures' alpha")
    args = ap.parse_args(argv[1:])
    if not os.path.isdir(args.content):
        print("content audit: %s does not exist (build the 'content' target)" % args.content)
        return 1
    problems, checked, pending = audit(args.content, args.game, args.tables)
    problems += edge_problems(Content(args.content), args.tables, args.pngtopnm)
    problems += opaque_problems(Content(args.content), args.pngtopnm)
    if args.plan_errors and os.path.isfile(args.plan_errors):
        problems += ["source left out of the build: " + line.strip()
                     for line in open(args.plan_errors, encoding="utf-8") if line.strip()]
    for p in problems:
        print("content audit: " + p)
    print("content audit: %d names checked, %d pending, %d problems" % (checked, pending, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
