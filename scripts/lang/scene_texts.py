#!/usr/bin/env python3
"""Moves the texts of the scene files into the English catalogue.

Every label text a player reads ("text": "Go fishing") becomes a catalogue id
("text": "@home.GoFishingButton") whose English goes into assets/lang/en.json;
texts without letters (numbers, emoji, "+{i}") stay as they are. Ids are
made from the scene file and the object (or style) the text belongs to, so
they read well and stay put when the scene is edited elsewhere.

Re-runnable: texts already given as "@id" are left alone, and new plain texts
written into scene files since the last run are converted. When an id's
English changes, its translations are dropped (they said something else),
so the other languages show English until translated again.

Other languages are then filled from scripts/lang/<code>_by_english.json
(English text -> translation) when that table exists, and
scripts/lang/<code>_by_id.json (id -> translation) overrides it for single
places (a shorter wording where a box is small).

The scene files are edited in place, text by text: their layout stays.
"""
import argparse
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENES = ROOT / "assets" / "scenes"
LANG = ROOT / "assets" / "lang"
TABLES = ROOT / "scripts" / "lang"

LETTER = re.compile(r"[A-Za-z]")
# A "text" key's string value in the raw file (not one inside another string).
TEXT_KEY = re.compile(r'(?<![\\\w])"text"\s*:\s*("(?:[^"\\]|\\.)*")')
TEXTS_KEY = re.compile(r'(?<![\\\w])"texts"\s*:\s*\[')
STRING = re.compile(r'"(?:[^"\\]|\\.)*"')


PLACEHOLDER = re.compile(r"\{[A-Za-z0-9_]+\}")


def needs_id(text):
    """Words to translate, or a thing's name to put in ("{name}")."""
    if not isinstance(text, str) or text.startswith("@"):
        return False
    return LETTER.search(PLACEHOLDER.sub("", text)) is not None or "{name}" in text


def prefix_of(path):
    stem = path.stem.lower()
    if stem.startswith("home-"):
        stem = stem[len("home-"):]
    return stem.replace("-", "_")


def clean(name):
    return re.sub(r"[^A-Za-z0-9_]", "_", name).strip("_") or "text"


def collect(doc, prefix):
    """The texts in file order: (kind, english, id) for "text" and each of "texts"."""
    out = []
    used = set()

    def fresh(base):
        i, cand = 1, base
        while cand in used:
            i += 1
            cand = f"{base}.{i}"
        used.add(cand)
        return cand

    def walk(node, owner):
        if isinstance(node, dict):
            if isinstance(node.get("name"), str):
                owner = node["name"]
            for k, v in node.items():
                if k == "styles" and isinstance(v, dict):
                    for sname, style in v.items():
                        walk(style, "style." + sname)
                elif k == "text" and isinstance(v, str):
                    # Debug read-outs stay as they are.
                    shown = needs_id(v) and node.get("debug") is not True
                    out.append(("text", v, fresh(f"{prefix}.{clean(owner)}") if shown else None))
                elif k == "texts" and isinstance(v, list):
                    for i, t in enumerate(v):
                        base = f"{prefix}.{clean(owner)}.{i + 1}"
                        out.append(("texts", t, fresh(base) if needs_id(t) else None))
                else:
                    walk(v, owner)
        elif isinstance(node, list):
            for x in node:
                walk(x, owner)

    walk(doc, "top")
    return out


def dumps(s):
    return json.dumps(s, ensure_ascii=False)


def convert(path, en, changed, dry):
    raw = path.read_text(encoding="utf-8")
    # Scene files may carry comments: the reader allows them, json here does not.
    doc = json.loads(re.sub(r"^\s*//.*$", "", raw, flags=re.M))
    items = collect(doc, prefix_of(path))
    # Every "text" value and every string of a "texts" list, in file order.
    spots = []
    for m in TEXT_KEY.finditer(raw):
        spots.append((m.start(1), m.end(1), "text"))
    for m in TEXTS_KEY.finditer(raw):
        depth, i = 1, m.end()
        while i < len(raw) and depth:
            s = STRING.match(raw, i)
            if s:
                spots.append((s.start(), s.end(), "texts"))
                i = s.end()
                continue
            depth += raw[i] == "["
            depth -= raw[i] == "]"
            i += 1
    spots.sort()
    if len(spots) != len(items) or any(a[2] != b[0] for a, b in zip(spots, items)):
        sys.exit(f"{path}: the texts in the file and in its JSON do not line up ({len(spots)} / {len(items)})")
    out, last, moved = [], 0, 0
    for (start, end, _), (kind, english, tid) in zip(spots, items):
        if json.loads(raw[start:end]) != english:
            sys.exit(f"{path}: text at byte {start} is not the one expected")
        if tid is None:
            continue
        if tid in en and en[tid] != english:
            changed.add(tid)
        en[tid] = english
        out.append(raw[last:start])
        out.append(dumps("@" + tid))
        last = end
        moved += 1
    out.append(raw[last:])
    if moved and not dry:
        path.write_text("".join(out), encoding="utf-8")
    return moved


def load_catalogue(path, name, plural):
    if path.exists():
        return json.loads(path.read_text(encoding="utf-8"))
    return {"language": name, "plural": plural, "texts": {}}


def save_catalogue(path, cat):
    cat["texts"] = dict(sorted(cat["texts"].items()))
    lines = ["{", f'  "language": {dumps(cat["language"])},', f'  "plural": {dumps(cat.get("plural", "one-other"))},',
             '  "texts": {']
    items = list(cat["texts"].items())
    for i, (k, v) in enumerate(items):
        lines.append(f"    {dumps(k)}: {dumps(v)}" + ("," if i + 1 < len(items) else ""))
    lines += ["  }", "}", ""]
    path.write_text("\n".join(lines), encoding="utf-8")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dry-run", action="store_true", help="report, write nothing")
    args = ap.parse_args()
    en_cat = load_catalogue(LANG / "en.json", "English", "one-other")
    en = en_cat["texts"]
    changed = set()
    total = 0
    for path in sorted(SCENES.glob("*.json")):
        n = convert(path, en, changed, args.dry_run)
        if n:
            print(f"{path.relative_to(ROOT)}: {n} texts moved")
        total += n
    print(f"{total} texts moved; {len(en)} ids in English; {len(changed)} changed")
    if args.dry_run:
        return
    save_catalogue(LANG / "en.json", en_cat)
    for path in sorted(LANG.glob("*.json")):
        if path.stem == "en":
            continue
        cat = load_catalogue(path, path.stem, "none")
        texts = cat["texts"]
        for tid in changed:
            texts.pop(tid, None)
        table_path = TABLES / f"{path.stem}_by_english.json"
        table = json.loads(table_path.read_text(encoding="utf-8")) if table_path.exists() else {}
        by_id_path = TABLES / f"{path.stem}_by_id.json"
        by_id = json.loads(by_id_path.read_text(encoding="utf-8")) if by_id_path.exists() else {}
        filled = 0
        art = json.loads((ROOT / "assets" / "art.json").read_text(encoding="utf-8"))
        things = {f"thing.{k}": v["name"] for k, v in art.items() if isinstance(v, dict) and "name" in v}
        for tid, english in list(en.items()) + list(things.items()):
            if tid in by_id:
                filled += texts.get(tid) != by_id[tid]
                texts[tid] = by_id[tid]  # a wording for this one place (a shorter one for a small box)
                continue
            key = english if isinstance(english, str) else english.get("other")
            if isinstance(english, str) and not LETTER.search(PLACEHOLDER.sub("", english)):
                value = english  # nothing to translate: "🎰 {name}"
            elif isinstance(english, dict) and dumps(english) in table:
                value = table[dumps(english)]
            elif key in table:
                value = table[key]
            else:
                continue
            # The table follows the English text; a translation it no longer has stays.
            filled += texts.get(tid) != value
            texts[tid] = value
        missing = [t for t in list(en) + list(things) if t not in texts]
        save_catalogue(path, cat)
        print(f"{path.name}: {filled} written from {table_path.name if table else 'no table'}; {len(missing)} still in English")


if __name__ == "__main__":
    main()
