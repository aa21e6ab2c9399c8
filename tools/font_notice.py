#!/usr/bin/env python3
"""Writes the notice of the fonts shipped in the content: which files, from where, and their
licence (the Debian package's copyright file, copied whole)."""
import sys

source, target = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8") as f:
    licence = f.read()
with open(target, "w", encoding="utf-8") as out:
    out.write("Fonts in this folder: DejaVuSans.ttf, DejaVuSans-Bold.ttf (DejaVu fonts,\n"
              "from the Debian package fonts-dejavu-core). They are free software; their\n"
              "copyright and licence follow.\n\n")
    out.write(licence)
