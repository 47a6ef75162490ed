#!/usr/bin/env python3
"""The line-break dictionary of the browser build: the words of the game's own
Thai texts, as libthai's full dictionary finds them, in a trie of their own.

    scripts/thai_words.py ALPHABET_MAP OUT.tri FILE_OR_FOLDER...

libthai's full dictionary is 588 KB (185 KB gzipped), too much for the page's
download. Every Thai text the game draws is in its files (the language
catalogues, the scenes, the code), so the page needs only their words.
Checks that the small dictionary breaks every text exactly where the full one
does, and fails when it does not.
"""
import ctypes
import ctypes.util
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

THAI_RUN = re.compile("[\u0e01-\u0e5b]+")
SUFFIXES = {".json", ".txt", ".cpp", ".h", ".hd", ".html", ".js"}


def thai_runs(paths):
    runs = set()
    for root in paths:
        root = pathlib.Path(root)
        files = [root] if root.is_file() else sorted(root.rglob("*"))
        for f in files:
            if f.is_file() and f.suffix in SUFFIXES:
                runs.update(THAI_RUN.findall(f.read_text(encoding="utf-8", errors="ignore")))
    return sorted(runs)


class Breaker:
    def __init__(self, lib, dictionary):
        self.lib = lib
        self.brk = lib.th_brk_new(dictionary.encode() if dictionary else None)
        if not self.brk:
            sys.exit(f"thai_words: libthai cannot open {dictionary or 'its dictionary'}")

    def words(self, text):
        wide = ctypes.create_unicode_buffer(text)
        pos = (ctypes.c_int * (len(text) + 1))()
        n = self.lib.th_brk_wc_find_breaks(self.brk, wide, pos, len(text) + 1)
        cuts = [0] + [pos[i] for i in range(n) if 0 < pos[i] < len(text)] + [len(text)]
        return [text[a:b] for a, b in zip(cuts, cuts[1:])]

    def close(self):
        self.lib.th_brk_delete(self.brk)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    abm, out, roots = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3:]
    name = ctypes.util.find_library("thai") or "libthai.so.0"
    lib = ctypes.CDLL(name)
    lib.th_brk_new.restype = ctypes.c_void_p
    lib.th_brk_new.argtypes = [ctypes.c_char_p]
    lib.th_brk_delete.argtypes = [ctypes.c_void_p]
    lib.th_brk_wc_find_breaks.restype = ctypes.c_int
    lib.th_brk_wc_find_breaks.argtypes = [ctypes.c_void_p, ctypes.c_wchar_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.c_size_t]
    runs = thai_runs(roots)
    full = Breaker(lib, None)
    split = {run: full.words(run) for run in runs}
    full.close()
    words = sorted({w for ws in split.values() for w in ws})
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(abm, os.path.join(tmp, "thbrk.abm"))
        listing = os.path.join(tmp, "words.txt")
        with open(listing, "w", encoding="utf-8") as f:
            f.write("".join(w + "\n" for w in words))
        subprocess.run(["trietool", "-p", tmp, "thbrk", "add-list", "-e", "utf-8", listing], check=True)
        out.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(os.path.join(tmp, "thbrk.tri"), out)
    small = Breaker(lib, str(out))
    differ = [run for run in runs if small.words(run) != split[run]]
    small.close()
    print(f"thai_words: {len(runs)} Thai texts, {len(words)} words, {out.stat().st_size} bytes", file=sys.stderr)
    if differ:
        sys.exit(f"thai_words: the small dictionary breaks {len(differ)} texts otherwise, e.g. {differ[0]}")


if __name__ == "__main__":
    main()
