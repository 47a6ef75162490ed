#!/usr/bin/env python3
"""Checks scripts/lang/th_by_english.json against the game's English texts.

Reports stale keys: an English text no scene, name of a thing, catalogue
entry, code literal or page file holds (any more, or yet: while code moves
from texts built of pieces to catalogue templates, the table holds both).
They fail only with --strict.

Reports, and exits 1 on any error:
  - missing texts: a scene label (a plain text, or an "@id" one through
    assets/lang/en.json), an English text of that catalogue, a thing's name or
    a text of the browser page, with words in it, that the table lacks;
  - a placeholder ({name}, %d, ...), emoji or symbol, number, line break or
    edge space of the English that the Thai lost;
  - an empty value, or one left the same as the English (names aside).
Warns (no failure) on Latin words left in a Thai value that are not on the
list of names and key names kept as they are, and on string literals in the
code that look like a sentence or phrase the player might read and are neither
in the table nor on the reviewed list th_not_shown.txt (log lines, developer
errors, debug read-outs).

Usage: scripts/lang/check_th.py [--root DIR] [--list-missing]
"""
import argparse
import collections
import glob
import html as htmllib
import json
import os
import re
import sys
import unicodedata

# Kept as written in Thai too: the game's name, key and button names, units.
KEPT_WORDS = {"Harbour", "Days", "LV", "Space", "Enter", "Tab", "Esc", "A", "B", "X", "US"}
KEPT_TEXTS = {"Harbour Days"}
# Pieces whose Thai joins the next piece without a space (Thai writes no
# space between words): their English ends in one, the Thai does not.
JOINED = {"Not enough "}

PLACEHOLDER = re.compile(r"\{[A-Za-z0-9_]*\}|%[-+ #0]*\d*(?:\.\d+)?(?:zu|ld|lld|[dsfiuxXc])")
CATALOGUE_ID = re.compile(r"^[a-z][a-z0-9_]*(\.[a-z0-9_]+)*\.?$")
NUMBER = re.compile(r"\d+(?:\.\d+)?")
LATIN_WORD = re.compile(r"[A-Za-z]+")


def has_words(text):
    return bool(re.search(r"[A-Za-z]", PLACEHOLDER.sub("", text)))


def symbols(text):
    """Emoji and symbols (arrows, stars, dashes, dots between parts) of a text."""
    out = collections.Counter()
    for ch in PLACEHOLDER.sub("", text):
        cat = unicodedata.category(ch)
        if ord(ch) > 0x7F and (cat in ("So", "Sm", "Sk") or ch in "·—…"):
            out[ch] += 1
    return out


def english_catalogue(root):
    """id -> English of assets/lang/en.json (a plural entry gives each of its forms)."""
    path = os.path.join(root, "assets/lang/en.json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    out = {}
    for key, value in doc.get("texts", {}).items():
        if isinstance(value, str):
            out[key] = [value]
        elif isinstance(value, dict):
            out[key] = [v for v in value.values() if isinstance(v, str)]
    return out


def scene_texts(root, catalogue, debug_ids):
    """English the scene files show: plain texts, and "@id" texts through the catalogue.

    The ids of debug labels go into debug_ids: those stay English."""
    texts = {}

    def add(text, where):
        if text.startswith("@") and text[1:] in catalogue:
            for english in catalogue[text[1:]]:
                texts.setdefault(english, where)
        elif not text.startswith("@"):
            texts.setdefault(text, where)

    def walk(node, where):
        if isinstance(node, dict):
            label = node.get("label")
            if isinstance(label, dict) and isinstance(label.get("text"), str):
                if not label.get("debug"):
                    add(label["text"], where)
                elif label["text"].startswith("@"):
                    debug_ids.add(label["text"][1:])
            if isinstance(node.get("texts"), list):
                for t in node["texts"]:
                    if isinstance(t, str):
                        add(t, where)
            for value in node.values():
                walk(value, where)
        elif isinstance(node, list):
            for value in node:
                walk(value, where)

    for path in sorted(glob.glob(os.path.join(root, "assets/scenes/*.json"))):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f), os.path.relpath(path, root))
    return texts


def art_names(root):
    with open(os.path.join(root, "assets/art.json"), encoding="utf-8") as f:
        art = json.load(f)
    return {v["name"]: "assets/art.json" for v in art.values() if isinstance(v, dict) and "name" in v}


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def unescape(s):
    s = re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), s)
    return s.replace('\\"', '"').replace("\\n", "\n").replace("\\\\", "\\")


def page_texts(root):
    """Text between the tags of the browser page and its title/aria-label attributes."""
    texts = {}
    for path in glob.glob(os.path.join(root, "src/**/*.html"), recursive=True):
        with open(path, encoding="utf-8") as f:
            html = re.sub(r"<(script|style)\b.*?</\1>", "", f.read(), flags=re.S)
        where = os.path.relpath(path, root)
        for m in re.finditer(r">([^<>]*[A-Za-z][^<>]*)<", html):
            texts.setdefault(htmllib.unescape(m.group(1).strip()), where)
        for m in re.finditer(r'(?<![\w-])(?:title|aria-label)="([^"]*[A-Za-z][^"]*)"', html):
            texts.setdefault(htmllib.unescape(m.group(1)), where)
    return texts


# Sources of log lines, the automation console and developer tools: no player reads them.
NOT_PLAYER_FILES = ("src/engine/", "src/app/window/", "language_command", "autoplay", "console", "scene_file", "scene_schema", "prefs_store.cpp", "store_keys", "main.cpp",
                    "synth", "sounds.cpp", "emoji", "sound_output", "outside_file", "settings.cpp", "http",
                    "url_", "log.cpp", "art.cpp", "capture", "render.cpp", "window.cpp", "random.cpp",
                    "engine.cpp", "local_services", "updates.cpp", "cues_command", "controller.h", "object.h")


def code_candidates(root, table, reviewed):
    """Literals in player-facing code that read like words for the player."""
    out = []
    for path in sorted(glob.glob(os.path.join(root, "src/**/*"), recursive=True)):
        rel = os.path.relpath(path, root)
        if not path.endswith((".cpp", ".h", ".js")) or any(s in rel for s in NOT_PLAYER_FILES):
            continue
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                s = line.strip()
                if s.startswith(("//", "#include")) or re.search(r"\blog\b|\.debug\(|\.error\(|console\.", s):
                    continue
                for m in LITERAL.finditer(line):
                    text = unescape(m.group(1))
                    if text in table or text in reviewed or not re.search(r"[a-z]{2,}", text) or CATALOGUE_ID.match(text):
                        continue
                    if re.search(r"[a-z] [a-z]", text, re.I) or re.search(r"[.!?:]$", text):
                        out.append(f"{rel}:{n}: {json.dumps(text, ensure_ascii=False)}")
    return out


def code_literals(root):
    """String literals of the C++ and script sources; page files whole."""
    literals, pages = set(), []
    for path in glob.glob(os.path.join(root, "src/**/*"), recursive=True):
        if path.endswith((".cpp", ".h", ".inc", ".js")):
            with open(path, encoding="utf-8") as f:
                for m in LITERAL.finditer(f.read()):
                    literals.add(unescape(m.group(1)))
        if path.endswith((".html", ".webmanifest", ".js")):
            with open(path, encoding="utf-8") as f:
                pages.append(f.read())
    return literals, pages


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap.add_argument("--strict", action="store_true", help="stale keys are errors too")
    ap.add_argument("--list-missing", action="store_true", help="print missing texts as JSON to fill in")
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    with open(os.path.join(root, "scripts/lang/th_by_english.json"), encoding="utf-8") as f:
        table = json.load(f)

    catalogue = english_catalogue(root)
    debug_ids = set()
    scenes, names, page = scene_texts(root, catalogue, debug_ids), art_names(root), page_texts(root)
    # Every English of the catalogue is a text the player reads, the ones code asks for by id too.
    ids = {}
    for key, forms in catalogue.items():
        for english in forms if key not in debug_ids else []:
            ids.setdefault(english, "assets/lang/en.json " + key)
    reviewed_path = os.path.join(root, "scripts/lang/th_not_shown.txt")
    reviewed = set()
    if os.path.exists(reviewed_path):
        with open(reviewed_path, encoding="utf-8") as f:
            reviewed = {json.loads(l) for l in f if l.strip().startswith('"')}
    literals, pages = code_literals(root)
    errors, warnings, stale = [], [], []

    def found(key):
        if key in scenes or key in names or key in ids or key in literals:
            return True
        if any(key in lit for lit in literals if len(lit) < 4 * len(key) + 40):
            return True
        return any(key in page for page in pages)

    for key, value in table.items():
        shown = json.dumps(key, ensure_ascii=False)
        if not found(key):
            (errors if args.strict else stale).append(
                f"stale: {shown} is in no scene, name, catalogue entry, code literal or page file")
        if not isinstance(value, str) or not value.strip():
            errors.append(f"empty: {shown}")
            continue
        if value == key and key not in KEPT_TEXTS and has_words(key):
            errors.append(f"untranslated: {shown} is the same in Thai")
        if collections.Counter(PLACEHOLDER.findall(key)) != collections.Counter(PLACEHOLDER.findall(value)):
            errors.append(f"placeholders: {shown} -> {value!r}")
        lost_numbers = collections.Counter(NUMBER.findall(PLACEHOLDER.sub("", key))) - collections.Counter(
            NUMBER.findall(PLACEHOLDER.sub("", value)))
        if lost_numbers:
            errors.append(f"numbers {list(lost_numbers.elements())} lost: {shown} -> {value!r}")
        lost = symbols(key) - symbols(value)
        if lost:
            errors.append(f"symbols {''.join(lost.elements())!r} lost: {shown} -> {value!r}")
        if key.count("\n") != value.count("\n"):
            errors.append(f"line breaks: {shown}")
        lead = lambda s: s[: len(s) - len(s.lstrip(" "))]
        trail = lambda s: s[len(s.rstrip(" ")):]
        if lead(key) != lead(value) or (trail(key) != trail(value) and key not in JOINED):
            errors.append(f"edge spaces: {shown} -> {value!r}")
        left = [w for w in LATIN_WORD.findall(PLACEHOLDER.sub("", value)) if w not in KEPT_WORDS]
        if left:
            warnings.append(f"Latin words {left} left in Thai for {shown}")

    for c in code_candidates(root, table, reviewed):
        warnings.append(f"code text not in the table nor in th_not_shown.txt: {c}")
    missing = {t: where for t, where in list(scenes.items()) + list(names.items()) + list(page.items()) + list(ids.items())
               if has_words(t) and t not in table}
    for text, where in missing.items():
        errors.append(f"missing: {json.dumps(text, ensure_ascii=False)} ({where})")

    if args.list_missing:
        print(json.dumps({t: "" for t in missing}, ensure_ascii=False, indent=1))
        return 0
    for w in stale + warnings:
        print("warning:", w)
    for e in errors:
        print("error:", e)
    wordless = sum(1 for t in set(scenes) | set(names) if not has_words(t))
    print(f"{len(table)} texts in the table; {len(scenes)} scene texts, {len(names)} names "
          f"({wordless} without words need no Thai); {len(errors)} errors, {len(stale)} stale, "
          f"{len(warnings)} other warnings")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
