#!/usr/bin/env python3
"""Turns Google Benchmark JSON results into docs/performance.md (medians)."""
import json
import os
import re
import sys
from pathlib import Path

SCENES = ["Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"]
MEMORY_BUDGET_MB = 150.0
YEAR_BUDGET_MS = 2000.0
FRAME_BUDGET_MS = 1000.0 / 60.0

# Figures measured against another one: (benchmark, baseline, what the baseline is).
BASELINES = {
    "BM_DrawBusiestScene": ("BM_BareSdlSameQuads", "bare SDL loop drawing the same quads"),
    "BM_StartToFirstFrameOffscreen": ("BM_StartToFirstFrameHeadless", "headless start"),
}

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def short(name):
    """The name without the run options Google Benchmark appends."""
    return re.sub(r"/(real_time|process_time|manual_time|repeats:\d+|iterations:\d+|min_time:[\d.]+)", "", name)


def load(results_dir):
    medians, context = {}, None
    for f in sorted(Path(results_dir).glob("*.json")):
        doc = json.loads(f.read_text())
        context = context or doc.get("context", {})
        for b in doc.get("benchmarks", []):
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

    lines += ["## Key figures", "", "| Figure | Median | Against |", "|---|---|---|"]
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
        lines.append(f"| Home save and store flush (fsync) | {fmt_ms(ms(b))} | |")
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
    for i, scene in enumerate(SCENES):
        if b := get(f"BM_SceneReload/{i}"):
            lines.append(f"| Loading {scene} again ({b.get('objects', 0):,.0f} objects) | {fmt_ms(ms(b))} | |")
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

    lines += ["## Every benchmark", "", "| Benchmark | Real time | CPU time | Against | Counters |",
              "|---|---|---|---|---|"]
    for name, b in sorted(medians.items(), key=lambda kv: (kv[1].get("file", ""), kv[0])):
        if "error" in b:
            lines.append(f"| `{name}` | error: {b['error']} | | | |")
            continue
        against = ""
        base_name = BASELINES.get(name, (None, None))
        base = medians.get(base_name[0]) if base_name[0] else None
        if base and "error" not in base:
            against = f"{ms(b) / ms(base):.2f}× {base_name[1]}"
        label = f" ({b['label']})" if b.get("label") else ""
        lines.append(f"| `{name}`{label} | {fmt_ms(ms(b))} | {fmt_ms(ms(b, 'cpu_time'))} | {against} | "
                     f"{counters(b)} |")
    lines.append("")
    lines += ["## What is measured", "",
              "- Headless frame: one engine frame of the scene with no renderer, after two warm-up frames; "
              "scenes that move on by themselves are loaded again off the clock (`reloads`).",
              "- Full trip: a scripted angler plays a whole near-ground trip, 300 s of game clock at 60 frames/s, "
              "headless, from scene load to the fade out.",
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
              "atomic write to disk with fsync.",
              "- Autoplayed year: `autoplay 84` with seed 1 from a new game. In process: one game object in the "
              "benchmark, no data folder, CPU time. Own process: `harbour-days --headless --script` on a fresh "
              "data folder, the child's user plus system time from `wait4`; the system part is mostly the "
              "store's fsyncs at the save points.",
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


if __name__ == "__main__":
    main()
