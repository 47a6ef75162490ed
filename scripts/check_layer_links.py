#!/usr/bin/env python3
"""Fails when a layer's library needs a symbol that only a layer it may not use defines.

Usage: check_layer_links.py LAYERS_TXT ARCHIVES_TXT
LAYERS_TXT is the layer table (see check_layers.py); ARCHIVES_TXT has one
"name path" line per layer library. Symbols defined weakly (inline functions,
templates) belong to no layer; a strong definition belongs to its layer.
"""
import subprocess
import sys

from check_layers import read_layers, reachable

STRONG = set("TDBRG")  # text, data, bss, read-only, small data


def symbols(archive):
    out = subprocess.run(["nm", "--format=posix", archive], check=True, capture_output=True, text=True).stdout
    defined, needed = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or parts[0].endswith(":") or parts[0].endswith("]:"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            needed.add(name)
        elif kind in STRONG:
            defined.add(name)
    return defined, needed - defined


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    layers = read_layers(sys.argv[1])
    archives = dict(line.split(None, 1) for line in open(sys.argv[2]).read().splitlines() if line.strip())
    syms = {n: symbols(p.strip()) for n, p in archives.items()}
    owner = {}
    for n, (defined, _) in syms.items():
        for s in defined:
            owner.setdefault(s, n)
    faults = 0
    for n, (_, needed) in sorted(syms.items()):
        allowed = reachable(layers, n)
        for s in sorted(needed):
            o = owner.get(s)
            if o and o not in allowed:
                print(f"layer '{n}' needs {s} from layer '{o}'")
                faults += 1
    if faults:
        print(f"{faults} symbol(s) against the layer order")
        return 1
    print(f"layer order kept by {len(syms)} libraries")
    return 0


if __name__ == "__main__":
    sys.exit(main())
