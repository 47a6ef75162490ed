#!/usr/bin/env python3
"""Turns Google Benchmark JSON results into docs/performance.md (medians)."""
import json
import os
import re
import subprocess
import sys
from pathlib import Path

SCENES = ["Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"]
MEMORY_BUDGET_MB = 150.0
WINDOW_MEMORY_GOAL_MB = 100.0
YEAR_BUDGET_MS = 2000.0
OWN_PROCESS_GOAL = 1.1  # the year in the game's own process against in process
FRAME_BUDGET_MS = 1000.0 / 60.0

# Figures measured against another one: (benchmark, baseline, what the baseline is).
BASELINES = {
    "BM_DrawBusiestScene": ("BM_BareSdlSameQuads", "bare SDL loop drawing the same quads"),
    "BM_StartToFirstFrameOffscreen": ("BM_StartToFirstFrameHeadless", "headless start"),
}

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}

# Standard deviations over the repetitions, by benchmark (when repeated).
STDDEVS = {}


def figure_key(label):
    """A row's label without the counts in brackets, which change between runs."""
    return " ".join(re.sub(r"\([^()]*\)", " ", label).split())


def previous_page(target):
    """The page as last committed (the last round's run), else the file as it is."""
    path = Path(target).resolve()
    try:
        top = subprocess.run(["git", "-C", str(path.parent), "rev-parse", "--show-toplevel"], capture_output=True,
                             text=True, check=True).stdout.strip()
        rel = path.relative_to(Path(top).resolve()).as_posix()
        return subprocess.run(["git", "-C", top, "show", f"HEAD:{rel}"], capture_output=True, text=True,
                              check=True).stdout
    except (OSError, ValueError, subprocess.CalledProcessError):
        return path.read_text() if path.exists() else ""


def section_rows(text, heading):
    """The table rows of a section of a page, as lists of cells."""
    start = text.find("\n" + heading + "\n")
    if start < 0:
        return []
    end = text.find("\n## ", start + 1)
    rows = []
    for line in text[start:end if end >= 0 else len(text)].split("\n"):
        if line.startswith("| ") and not line.startswith("|---"):
            rows.append([c.strip() for c in line.strip().strip("|").split(" | ")])
    return rows[1:]  # the header row


def last_round(text):
    """Key figures and benchmark real times of a page: {key: value text}."""
    figures = {figure_key(r[0]): r[1] for r in section_rows(text, "## Key figures") if len(r) >= 2}
    benches = {}
    for r in section_rows(text, "## Every benchmark"):
        if len(r) >= 2 and (m := re.match(r"`([^`]+)`", r[0])):
            benches[m.group(1)] = r[1]
    return figures, benches


def short(name):
    """The name without the run options Google Benchmark appends."""
    return re.sub(r"/(real_time|process_time|manual_time|repeats:\d+|iterations:\d+|min_time:[\d.]+)", "", name)


def load(results_dir):
    medians, context = {}, None
    for f in sorted(Path(results_dir).glob("*.json")):
        doc = json.loads(f.read_text())
        context = context or doc.get("context", {})
        for b in doc.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "stddev":
                STDDEVS[short(b.get("run_name", b["name"]))] = b
                continue
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if b.get("error_occurred"):
                medians[short(b.get("run_name", b["name"]))] = {"error": b.get("error_message", "error"), "file": f.stem}
                continue
            name = short(b.get("run_name", b["name"]))
            b["file"] = f.stem
            medians[name] = b
    return medians, context


def ms(b, key="real_time"):
    return b[key] * TO_MS[b.get("time_unit", "ns")]


def fmt_ms(v):
    if v >= 100:
        return f"{v:.0f} ms"
    if v >= 1:
        return f"{v:.2f} ms"
    if v >= 0.001:
        return f"{v * 1000:.2f} µs"
    return f"{v * 1e6:.0f} ns"


COUNTER_SKIP = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
                "real_time", "cpu_time", "time_unit", "aggregate_name", "aggregate_unit", "family_index",
                "per_family_instance_index", "label", "file", "error_occurred", "error_message", "threads"}


def counters(b):
    out = []
    for k, v in b.items():
        if k in COUNTER_SKIP or not isinstance(v, (int, float)):
            continue
        if k == "fps":
            out.append(f"{v:,.0f} frames/s")
        elif abs(v) >= 100:
            out.append(f"{k} {v:,.0f}")
        else:
            out.append(f"{k} {v:.3g}")
    return ", ".join(out)


KEPT_HEADING = "## What the caches buy"


def main():
    results_dir, target = sys.argv[1], sys.argv[2]
    medians, ctx = load(results_dir)
    last_figures, last_benches = last_round(previous_page(target))
    cores = ctx.get("num_cpus", os.cpu_count())
    lines = ["# Performance", "",
             "Written by `scripts/bench.sh` (Release build, Google Benchmark; every figure is the median of "
             f"{next((b.get('repetitions') for b in medians.values() if b.get('repetitions')), '?')} repetitions).",
             "",
             f"Machine: {cores} cores at {ctx.get('mhz_per_cpu', '?')} MHz, {ctx.get('host_name', '')} "
             f"({ctx.get('date', '')}). Load average at the start: "
             f"{', '.join(f'{x:.2f}' for x in ctx.get('load_avg', []))}.", ""]

    def get(name):
        b = medians.get(short(name))
        return b if b and "error" not in b else None

    lines += ["## Key figures", "",
              "Last round: the figures of the page as last committed, where that page had the same figure.", "",
              "| Figure | Median | Last round | Against |", "|---|---|---|---|"]
    figures_start = len(lines)
    for i, scene in enumerate(SCENES):
        b = get(f"BM_SceneFrame/{i}")
        if b:
            t = ms(b)
            lines.append(f"| Headless frame, {scene} | {fmt_ms(t)} ({b.get('fps', 0):,.0f} frames/s) | "
                         f"{t / FRAME_BUDGET_MS:.5f} of a 60 Hz frame |")
    if b := get("BM_NearGroundTrip"):
        lines.append(f"| Full trip, headless ({b.get('frames', 0):,.0f} frames, {b.get('catches', 0):.0f} catches) | "
                     f"{fmt_ms(ms(b, 'cpu_time'))} CPU | {ms(b, 'cpu_time') / (b.get('frames', 1) / 60 * 1000):.5f} "
                     "of the trip's played time |")
    if b := get("BM_StartToFirstFrameHeadless"):
        lines.append(f"| Process start to first frame, headless | {fmt_ms(ms(b))} | |")
    if b := get("BM_StartToFirstFrameOffscreen"):
        base = get("BM_StartToFirstFrameHeadless")
        ratio = f"{ms(b) / ms(base):.2f}× the headless start" if base else ""
        lines.append(f"| Process start to first drawn frame, off-screen renderer | {fmt_ms(ms(b))} | {ratio} |")
    if b := get("BM_PeakMemoryEveryScene"):
        mb = b.get("peak_rss_mb", 0)
        verdict = "within" if mb <= MEMORY_BUDGET_MB else "OVER"
        lines.append(f"| Peak resident memory, drawing game after every scene | {mb:.1f} MB | "
                     f"{mb / MEMORY_BUDGET_MB:.2f} of the {MEMORY_BUDGET_MB:.0f} MB budget ({verdict}) |")
    if b := get("BM_DrawBusiestScene"):
        base = get("BM_BareSdlSameQuads")
        ratio = f"{ms(b) / ms(base):.2f}× the bare SDL loop ({fmt_ms(ms(base))})" if base else ""
        lines.append(f"| Drawing the busiest scene ({b.get('label', '')}) | {fmt_ms(ms(b))} | {ratio} |")
    if b := get("BM_HomeSaveAndFlush"):
        lines.append(f"| Home save and store written to disk (fsync), waited for | {fmt_ms(ms(b))} | |")
    if b := get("BM_HomeSaveHandOff"):
        longest = b.get("longest_us", 0) / 1000
        verdict = "within" if longest <= 1 else "OVER"
        lines.append(f"| Main thread's part of a frame that saves (home save, snapshot handed to the writer) | "
                     f"{fmt_ms(ms(b))}, longest {fmt_ms(longest)} | longest {longest:.2f} of the 1 ms goal "
                     f"({verdict}) |")
    if b := get("BM_WindowMemory"):
        for key, what in (("title_rss_mb", "on the title"), ("trip_rss_mb", "after a day with a trip")):
            mb = b.get(key, 0)
            verdict = "within" if mb <= WINDOW_MEMORY_GOAL_MB else "OVER"
            lines.append(f"| Peak resident memory, the window {what} (Xvfb, disk audio) | {mb:.1f} MB | "
                         f"{mb / WINDOW_MEMORY_GOAL_MB:.2f} of the {WINDOW_MEMORY_GOAL_MB:.0f} MB goal ({verdict}) |")
    for i, what in enumerate(("title", "harbour")):
        if b := get(f"BM_WindowIdle/{i}"):
            pct = b.get("cpu_percent", 0)
            verdict = "within" if pct <= 1 else "OVER"
            sd = STDDEVS.get(f"BM_WindowIdle/{i}", {}).get("cpu_percent")
            spread = f" (sd {sd:.2f})" if sd is not None else ""
            lines.append(f"| Idle {what} in the window, 10 s | {pct:.2f} % of a core{spread} | {pct:.2f} of the 1 % "
                         f"goal ({verdict}) |")
    def year(label, t):
        verdict = "within" if t <= YEAR_BUDGET_MS else "OVER"
        return f"| {label} | {fmt_ms(t)} | {t / YEAR_BUDGET_MS:.2f} of the 2 s budget ({verdict}) |"

    for fps in (60, 30):
        if b := get(f"BM_AutoplayYear/{fps}"):
            lines.append(year(f"Autoplayed year (84 days) at {fps} frames/s, in process, store in memory "
                              f"({b.get('frames', 0):,.0f} frames)", ms(b, "cpu_time")))
    if b := get("BM_AutoplayYearProcess"):
        lines.append(year(f"Autoplayed year (84 days) at 60 frames/s, the game's own process saving to disk "
                          f"(user {b.get('user_s', 0):.2f} s, system {b.get('system_s', 0):.2f} s)", ms(b)))
        if base := get("BM_AutoplayYear/60"):
            ratio = ms(b) / ms(base, "cpu_time")
            key = figure_key("Autoplayed year, the own process against in process")
            if key not in last_figures:  # a page from before this row: its two years
                own = last_figures.get(figure_key("Autoplayed year (84 days) at 60 frames/s, the game's own process "
                                                  "saving to disk"), "")
                inp = last_figures.get(figure_key("Autoplayed year (84 days) at 60 frames/s, in process, store in "
                                                  "memory"), "")
                if (mo := re.match(r"([\d.]+) ms", own)) and (mi := re.match(r"([\d.]+) ms", inp)):
                    last_figures[key] = f"{float(mo.group(1)) / float(mi.group(1)):.2f}×"
            verdict = "within" if ratio <= OWN_PROCESS_GOAL else "OVER"
            lines.append(f"| Autoplayed year, the own process against in process | {ratio:.2f}× | "
                         f"goal {OWN_PROCESS_GOAL}× ({verdict}) |")
    for i, scene in enumerate(SCENES):
        if b := get(f"BM_SceneReload/{i}"):
            lines.append(f"| Loading {scene} again ({b.get('objects', 0):,.0f} objects) | {fmt_ms(ms(b))} | |")
    for i in range(figures_start, len(lines)):
        cells = lines[i].strip().strip("|").split(" | ")
        cells = [c.strip() for c in cells] + [""] * (3 - len(cells))
        cells.insert(2, last_figures.get(figure_key(cells[0]), "–"))
        lines[i] = "| " + " | ".join(cells) + " |"
    lines.append("")

    # The hand-written section on what each cache buys stays across runs.
    kept = ""
    if Path(target).exists():
        old = Path(target).read_text()
        start = old.find("\n" + KEPT_HEADING)
        if start >= 0:
            end = old.find("\n## ", start + 1)
            kept = old[start + 1:end if end >= 0 else len(old)].rstrip("\n")
    if kept:
        lines += kept.split("\n") + [""]

    lines += ["## Every benchmark", "", "| Benchmark | Real time | Last round | CPU time | Against | Counters |",
              "|---|---|---|---|---|---|"]
    for name, b in sorted(medians.items(), key=lambda kv: (kv[1].get("file", ""), kv[0])):
        last = last_benches.get(name, "–")
        if "error" in b:
            lines.append(f"| `{name}` | error: {b['error']} | {last} | | | |")
            continue
        against = ""
        base_name = BASELINES.get(name, (None, None))
        base = medians.get(base_name[0]) if base_name[0] else None
        if base and "error" not in base:
            against = f"{ms(b) / ms(base):.2f}× {base_name[1]}"
        label = f" ({b['label']})" if b.get("label") else ""
        lines.append(f"| `{name}`{label} | {fmt_ms(ms(b))} | {last} | {fmt_ms(ms(b, 'cpu_time'))} | {against} | "
                     f"{counters(b)} |")
    lines.append("")
    lines += ["## What is measured", "",
              "- Headless frame: one engine frame of the scene with no renderer, after two warm-up frames; "
              "scenes that move on by themselves are loaded again off the clock (`reloads`).",
              "- Full trip: a scripted angler plays a whole near-ground trip, 300 s of game clock at 60 frames/s, "
              "headless, from scene load to the fade out. Its counters: the fight frames that allocated, those "
              "that spawned objects, and how the screen order and update lists kept up (`screen_sorts`, "
              "`list_copies`: made afresh, at the scene load; `screen_patches`, `list_patches`: a spawn or removal "
              "patched in place).",
              "- Process start: a fresh `harbour-days --headless` process that loads the title scene, runs its "
              "first frame and quits; the off-screen figure also draws that frame with the window's renderer "
              "(SDL software renderer into a surface, fonts and emoji included) and writes it as a PNG.",
              "- Peak resident memory: the child's `ru_maxrss` from `wait4` after loading each of the seven scenes, "
              "running 60 frames and drawing it with the off-screen renderer.",
              "- Drawing: the window renderer's full frame of the busiest scene, against a bare SDL loop that "
              "draws the same recorded quads with no scene walk. Off screen the renderer writes straight into "
              "its surface instead of going through SDL's software renderer, which is why it can come in under "
              "that baseline.",
              "- Trip frames: a trip's frames one after the other, each run and drawn off screen; the counters "
              "say what a frame fills: its quads, how many times the screen's area they cover, the textures used "
              "and the textures made anew per frame (labels whose text changed).",
              "- Home save and flush: the home scene's save (its keys plus the progress block) and the store's "
              "atomic write to disk with fsync, waited for. The main thread's part: the same save and the hand-off "
              "of the snapshot to the store's writer thread (which writes and syncs meanwhile), a millisecond "
              "apart; the longest of 2,000 is the stall a saving frame can see.",
              "- Window: the game's real window under Xvfb with SDL's disk audio driver, each figure from a fresh "
              "child process. Memory: the child's peak resident set on the title (4 s, every loop made) and after "
              "the bot played a day with a trip. Idle: the child's process time over 10 s of the window's own "
              "frame loop on a still title or harbour, after 5 s to settle (sd: the standard deviation over the "
              "repetitions). A still screen wakes the loop for four frames at a time, drawing the last.",
              "- Autoplayed year: `autoplay 84` with seed 1 from a new game. In process: one game object in the "
              "benchmark, no data folder, CPU time. Own process: `harbour-days --headless --script` on a fresh "
              "data folder, the child's user plus system time from `wait4`: its start too (most of the "
              "system part: mapping its libraries, reading the scene files), the store's writer thread and the "
              "log file.",
              "- Loading again: `loadScene` of a scene that is already loaded (old one torn down, new one copied "
              "from the scene as first read, woken).",
              ""]
    Path(target).parent.mkdir(parents=True, exist_ok=True)
    # The browser build's figures come from scripts/web.sh --test: kept as they are.
    begin, end = "<!-- browser: begin -->", "<!-- browser: end -->"
    old = Path(target).read_text() if Path(target).exists() else ""
    if begin in old and end in old:
        lines += [old[old.index(begin):old.index(end) + len(end)], ""]
    Path(target).write_text("\n".join(lines))
    # A benchmark that reports an error (a broken check, a figure it could not
    # take) fails the run, after the page shows it.
    errors = [(name, b["error"]) for name, b in sorted(medians.items()) if "error" in b]
    for name, message in errors:
        print(f"bench_report: {name}: {message}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
