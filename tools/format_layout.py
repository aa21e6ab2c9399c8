#!/usr/bin/env python3
"""Rewrites layout (and other content JSON) files in the house style: two-space indent, and
any array or object that fits on one line kept on one line, so positions and keyframes stay
readable and diffs stay small.

usage: tools/format_layout.py FILE...
"""

import json
import sys

WIDTH = 100


def fmt(value, indent, room):
    one = json.dumps(value, ensure_ascii=False)
    if not isinstance(value, (dict, list)) or len(one) <= room:
        return one
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + fmt(v, indent + 2, WIDTH - indent - 3) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = []
    for k, v in value.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(pad + key + fmt(v, indent + 2, WIDTH - indent - 3 - len(key)))
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def main(argv):
    for path in argv[1:]:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        with open(path, "w", encoding="utf-8") as f:
            f.write(fmt(doc, 0, WIDTH) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
