#!/usr/bin/env python3
"""Scans content/ and writes the build plan: one job file per built file plus a CMake include
with one custom command per output, so Ninja rebuilds only what a changed source touches.

usage: content_plan.py CONTENT_DIR OUT_DIR PLAN_DIR PYTHON BUILDER

Run at configure time. Job files are rewritten only when their text changes (an edited family
entry or sound recipe rebuilds that one output). Files in OUT_DIR that no source makes any more
are removed, so the content audit never passes on a leftover. Sources that cannot be planned
are listed in PLAN_DIR/errors.txt (and on stderr); the rest is planned all the same.
"""

import hashlib
import json
import os
import sys

sys.dont_write_bytecode = True   # keep the source tree free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_common as cc  # noqa: E402



class Plan:
    def __init__(self, content_dir, out_dir, plan_dir):
        self.content_dir = content_dir
        self.out_dir = out_dir
        self.plan_dir = plan_dir
        self.jobs = {}          # built name -> (job dict, [source files])
        self.configure_deps = []
        self.errors = []
        self.byproducts = {}    # built name -> further files the same command writes
        self.margins = []       # (built PNG name, its margins file in the plan folder)
        self.opaque_names = set()   # pictures whose opaque box is measured (art/opaque.json)
        self.opaque = []        # (built PNG name, its opaque box file in the plan folder)

    def add(self, name, job, sources, origin):
        if name in self.jobs:
            self.errors.append("%s: '%s' is already made by %s" % (origin, name, self.jobs[name][2]))
            return
        if ";" in name or "\\" in name or name.startswith("/") or ".." in name.split("/"):
            self.errors.append("%s: unusable output name '%s'" % (origin, name))
            return
        job = dict(job)
        job["name"] = name
        job["out"] = os.path.join(self.out_dir, name)
        self.jobs[name] = (job, sources, origin)

    def src(self, path):
        return os.path.relpath(path, self.content_dir)


def scan_art(plan, art_dir):
    plan.palette = cc.load_palette(art_dir)
    opaque_list = os.path.join(art_dir, cc.OPAQUE_LIST)
    if os.path.isfile(opaque_list):
        plan.configure_deps.append(opaque_list)
        try:
            plan.opaque_names = set(cc.load_json(opaque_list)["pictures"])
        except (ValueError, KeyError, TypeError) as e:
            plan.errors.append("art/%s: %s" % (cc.OPAQUE_LIST, e))
    if os.path.isfile(os.path.join(art_dir, "palette.json")):
        plan.configure_deps.append(os.path.join(art_dir, "palette.json"))
    for root, _dirs, files in os.walk(art_dir):
        for f in sorted(files):
            path = os.path.join(root, f)
            rel = os.path.relpath(path, art_dir).replace(os.sep, "/")
            if f.endswith(".family.json"):
                plan.configure_deps.append(path)
                scan_family(plan, path)
            elif (f.endswith(".tmpl.svg") or f in cc.SKIPPED_FILES or
                  rel in ("palette.json", cc.OPAQUE_LIST)):
                continue
            elif f.endswith(".svg"):
                name = cc.picture_name_for_svg(rel)
                add_picture(plan, name, path, None, plan.src(path))
            else:
                plan.errors.append("%s: art/ holds SVG sources and family files only" % plan.src(path))


def scan_family(plan, family_path):
    origin = plan.src(family_path)
    try:
        fam, outputs = cc.family_outputs(family_path, plan.palette)
    except (ValueError, KeyError, TypeError, AttributeError) as e:
        plan.errors.append("%s: %s" % (origin, e))
        return
    base = os.path.dirname(family_path)
    if "sheet" in fam:
        scan_sheet(plan, fam, outputs, base, origin)
        return
    template = os.path.join(base, fam.get("template", ""))
    if not fam.get("template") or not os.path.isfile(template):
        plan.errors.append("%s: template '%s' not found" % (origin, fam.get("template", "")))
        return
    for name, params in outputs:
        add_picture(plan, name, template, params, origin)


def add_picture(plan, name, source, params, origin):
    """One job per density; a picture drawn at its own scale (a large twin) only once. A PNG's
    job also measures its clear margins for the picture margins index."""
    own_scale = float((params or {}).get("scale", 1.0)) != 1.0
    for density in (1,) if own_scale else cc.DENSITIES:
        built = cc.density_name(name, density)
        job = {"kind": "picture", "source": source, "params": params, "density": density}
        if built.lower().endswith(".png"):
            digest = hashlib.sha1(built.encode("utf-8")).hexdigest()[:16]
            job["margins_out"] = os.path.join(plan.plan_dir, "margins", digest + ".txt")
            if name in plan.opaque_names:
                job["opaque_out"] = os.path.join(plan.plan_dir, "opaque", digest + ".txt")
        plan.add(built, job, [source], origin)
        added = plan.jobs.get(built, ({},))[0]
        if "margins_out" in job and added.get("margins_out") == job["margins_out"] and added["source"] == source:
            plan.margins.append((built, job["margins_out"]))
            if "opaque_out" in job:
                plan.opaque.append((built, job["opaque_out"]))


def add_margins_index(plan):
    """The one index of every single picture's drawn box, for all three sets (sheets trim
    their frames themselves; JPEGs are opaque)."""
    entries = sorted(plan.margins)
    plan.add(cc.MARGINS_INDEX, {"kind": "margins", "entries": entries},
             [path for _name, path in entries], "the picture margins index")


def add_opaque_index(plan):
    """The index of the opaque boxes of the pictures art/opaque.json names, every set."""
    measured = {cc.density_name(n, d) for n in plan.opaque_names for d in cc.DENSITIES}
    for name in sorted(plan.opaque_names):
        if not any(built == name for built, _path in plan.opaque):
            plan.errors.append("art/%s: '%s' is no PNG picture of the art" % (cc.OPAQUE_LIST, name))
    entries = sorted(e for e in plan.opaque if e[0] in measured)
    plan.add(cc.OPAQUE_INDEX, {"kind": "opaque", "entries": entries},
             [path for _name, path in entries], "the opaque art index")


def scan_sheet(plan, fam, outputs, base, origin):
    """A sprite sheet: every entry is a frame; one texture and one plist come out per density."""
    sheet = fam["sheet"]
    frames = []
    sources = set()
    for name, params in outputs:
        template = os.path.join(base, params.pop("template", fam.get("template", "")))
        if not os.path.isfile(template):
            plan.errors.append("%s: template for frame %s not found" % (origin, name))
            return
        sources.add(template)
        frames.append({"frame": name, "source": template, "params": params})
    if sheet["texture"] in plan.jobs:
        plan.errors.append("%s: '%s' is already made by %s" % (origin, sheet["texture"], plan.jobs[sheet["texture"]][2]))
        return
    # A sheet may leave out the sets it would be too large for (a 3x screen then shows its 2x
    # frames).
    for density in sheet.get("densities", cc.DENSITIES):
        texture = cc.density_name(sheet["texture"], density)
        plist = cc.density_name(sheet["plist"], density)
        # Padding and limits grow with the set, so every set packs its frames alike.
        job = {"kind": "sheet", "frames": frames, "texture": texture, "density": density,
               "texture_out": os.path.join(plan.out_dir, texture),
               "padding": sheet.get("padding", 2) * density,
               "max_width": sheet.get("max_width", 2048) * density,
               "max_height": sheet.get("max_height", 2048) * density}
        plan.add(plist, job, sorted(sources), origin)
        # The texture is a by-product of the same command; it is registered so the audit and
        # the stale-file sweep know it.
        plan.byproducts.setdefault(plist, []).append(texture)


def scan_sounds(plan, sounds_dir):
    for root, _dirs, files in os.walk(sounds_dir):
        for f in sorted(files):
            path = os.path.join(root, f)
            origin = plan.src(path)
            if f in cc.SKIPPED_FILES:
                continue
            if not f.endswith(".json"):
                plan.errors.append("%s: sounds/ holds JSON recipe files only" % origin)
                continue
            plan.configure_deps.append(path)
            try:
                book = cc.load_json(path)
                defaults = book.get("defaults", {})
                for entry in book["sounds"]:
                    recipe = dict(defaults)
                    recipe.update(entry)
                    name = recipe.pop("name")
                    if not name.endswith(".mp3"):
                        plan.errors.append("%s: sound '%s' must end in .mp3" % (origin, name))
                        continue
                    # A voice line is remade when the voice's own settings change.
                    voice = [cc.VOICE_SCHEME] if cc.sound_kind(recipe) == "voice" else []
                    plan.add(name, {"kind": "sound", "recipe": recipe}, voice, origin)
            except (ValueError, KeyError, TypeError) as e:
                plan.errors.append("%s: %s" % (origin, e))


def scan_copies(plan, content_dir):
    for root, dirs, files in os.walk(content_dir):
        rel_root = os.path.relpath(root, content_dir).replace(os.sep, "/")
        if rel_root == ".":
            dirs[:] = [d for d in dirs if d not in ("art", "sounds")]
        for f in sorted(files):
            if f in cc.SKIPPED_FILES:
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, content_dir).replace(os.sep, "/")
            if rel.startswith("layouts/"):
                name = cc.LAYOUT_FOLDER + "/" + rel[len("layouts/"):]
                plan.add(name, {"kind": "layout", "source": path}, [path], rel)
            else:
                plan.add(rel, {"kind": "copy", "source": path}, [path], rel)


def cmake_quote(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$") + '"'


def write_plan(plan, python, builder):
    jobs_dir = os.path.join(plan.plan_dir, "jobs")
    os.makedirs(jobs_dir, exist_ok=True)
    lines = ["# Written by content_plan.py; do not edit.", "set(GLIMMER_CONTENT_OUTPUTS)"]
    wanted_jobs = set()
    names = []
    for name in sorted(plan.jobs):
        job, sources, _origin = plan.jobs[name]
        digest = hashlib.sha1(name.encode("utf-8")).hexdigest()[:16]
        job_file = os.path.join(jobs_dir, digest + ".json")
        wanted_jobs.add(digest + ".json")
        cc.write_if_changed(job_file, json.dumps(job, indent=1, sort_keys=True) + "\n")
        outs = [job["out"]] + [os.path.join(plan.out_dir, b) for b in plan.byproducts.get(name, [])]
        outs += [job["margins_out"]] if "margins_out" in job else []
        outs += [job["opaque_out"]] if "opaque_out" in job else []
        names.append(name)
        names.extend(plan.byproducts.get(name, []))
        lines.append("add_custom_command(OUTPUT %s" % " ".join(cmake_quote(o) for o in outs))
        lines.append("  COMMAND %s -S %s %s" % (cmake_quote(python), cmake_quote(builder), cmake_quote(job_file)))
        common = os.path.join(os.path.dirname(builder), "content_common.py")
        lines.append("  DEPENDS %s" % " ".join(cmake_quote(d) for d in [job_file, builder, common] + sources))
        lines.append("  COMMENT %s VERBATIM)" % cmake_quote("content " + name))
        lines.append("list(APPEND GLIMMER_CONTENT_OUTPUTS %s)" % " ".join(cmake_quote(o) for o in outs))
    lines.append("set(GLIMMER_CONTENT_CONFIGURE_DEPENDS %s)"
                 % " ".join(cmake_quote(d) for d in sorted(plan.configure_deps)))
    cc.write_if_changed(os.path.join(plan.plan_dir, "rules.cmake"), "\n".join(lines) + "\n")
    cc.write_if_changed(os.path.join(plan.plan_dir, "outputs.txt"), "".join(n + "\n" for n in sorted(names)))
    for f in os.listdir(jobs_dir):
        if f not in wanted_jobs:
            os.remove(os.path.join(jobs_dir, f))
    return set(names)


def sweep_stale(out_dir, names):
    if not os.path.isdir(out_dir):
        return
    for root, _dirs, files in os.walk(out_dir, topdown=False):
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), out_dir).replace(os.sep, "/")
            if rel not in names:
                os.remove(os.path.join(root, f))
        if root != out_dir and not os.listdir(root):
            os.rmdir(root)


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    content_dir, out_dir, plan_dir, python, builder = [os.path.abspath(a) if i != 3 else a
                                                       for i, a in enumerate(argv[1:])]
    plan = Plan(content_dir, out_dir, plan_dir)
    if os.path.isdir(os.path.join(content_dir, "art")):
        scan_art(plan, os.path.join(content_dir, "art"))
        add_margins_index(plan)
        add_opaque_index(plan)
    if os.path.isdir(os.path.join(content_dir, "sounds")):
        scan_sounds(plan, os.path.join(content_dir, "sounds"))
    scan_copies(plan, content_dir)
    # A broken source is left out and reported, but the rest is planned: in a tree shared by
    # several people one half-written file must not stop everybody's build. The content
    # audit fails while errors.txt lists anything.
    for e in plan.errors:
        print("content: " + e, file=sys.stderr)
    cc.write_if_changed(os.path.join(plan_dir, "errors.txt"), "".join(e + "\n" for e in plan.errors))
    names = write_plan(plan, python, builder)
    sweep_stale(out_dir, names)
    print("content: %d files planned" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
