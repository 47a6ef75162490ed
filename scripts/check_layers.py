#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not use.

Usage: check_layers.py LAYERS_TXT SRC_DIR
LAYERS_TXT is written by CMake (hd_layer): one line per layer, "name dirs uses",
dirs and uses comma-separated. A layer may include its own headers and those of
the layers it uses, directly or through them. Files outside every layer's
folders (the program's main) may include anything.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(path):
    layers = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            name, dirs = parts[0], parts[1].split(",")
            uses = parts[2].split(",") if len(parts) > 2 else []
            layers[name] = (dirs, uses)
    return layers


def reachable(layers, name):
    seen, todo = set(), [name]
    while todo:
        n = todo.pop()
        if n not in seen:
            seen.add(n)
            todo.extend(layers[n][1])
    return seen


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    layers = read_layers(sys.argv[1])
    src = sys.argv[2]
    # Longest folder first, so app/core wins over a layer owning app.
    owners = sorted(((d.rstrip("/") + "/", n) for n, (ds, _) in layers.items() for d in ds),
                    key=lambda x: -len(x[0]))

    def owner(rel):
        return next((n for d, n in owners if rel.startswith(d)), None)

    allowed = {n: reachable(layers, n) for n in layers}
    faults = 0
    for root, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, f)
            me = owner(os.path.relpath(path, src).replace(os.sep, "/"))
            if me is None:
                continue
            with open(path, encoding="utf-8") as text:
                for no, line in enumerate(text, 1):
                    m = INCLUDE.match(line)
                    them = m and owner(m.group(1))
                    if them and them not in allowed[me]:
                        print(f"{path}:{no}: layer '{me}' includes {m.group(1)} of layer '{them}'")
                        faults += 1
    if faults:
        print(f"{faults} include(s) against the layer order")
        return 1
    print(f"layer order kept in {src} ({len(layers)} layers)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
