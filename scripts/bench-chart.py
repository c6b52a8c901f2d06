#!/usr/bin/python3
"""Draws the benchmark chart from the JSON that bigdata_bench --chart-data writes.

    bench-chart.py DATA.json OUT.svg

Left: each judged or floor-compared row of the table, its ratio as a bar (log scale) and its
target as a tick: green met, red missed, grey without target (a cost per unit: its share of its
limit). Right: calls per second against threads for each scaling scenario, ours beside its floors
and the control (a pure ALU loop of the same length per call), and the ideal line of the
control's one-thread figure times threads; and the mixes' ratios against the least-work floor
by thread count.
"""
import json
import re
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

COLOURS = {"met": "#2e7d32", "MISSED": "#c62828", "": "#9e9e9e"}


def label_of(row):
    label = row["label"].strip()
    if row["label"].startswith("  "):
        # "Report, Zipf mix / least work, 1 thread" and "  2 threads" give
        # "Report, Zipf mix / least work: 2 threads".
        scenario = re.sub(r", \d+ (thread|threads|args)$", "", row["scenario"])
        label = scenario + ": " + label
    return label


def draw_ratios(axis, rows):
    # A cost per unit is drawn as its share of its limit; one at or below nothing as a stub.
    rows = [r for r in rows
            if r["present"] and (r["ratio"] > 0 or r.get("kind") == "per_unit")]
    names = [label_of(r) + (" (share of its limit)" if r.get("kind") == "per_unit" else "")
             for r in rows]
    ys = list(range(len(rows)))[::-1]
    for y, row in zip(ys, rows):
        colour = COLOURS.get(row["status"], COLOURS[""])
        axis.barh(y, max(row["ratio"], 0.01), color=colour, height=0.7)
        if row["target"] > 0:
            axis.plot([row["target"]] * 2, [y - 0.45, y + 0.45], color="black", linewidth=1.5)
    axis.set_yticks(ys)
    axis.set_yticklabels(names, fontsize=7)
    axis.set_xscale("log")
    axis.axvline(1.0, color="#555555", linewidth=0.6, linestyle=":")
    axis.set_xlabel("ratio (bar) and target (black tick); scaling rows: fraction of the "
                    "control's speed-up", fontsize=8)
    axis.set_title("Each row against its floor", fontsize=10)
    axis.set_ylim(-1, len(rows))
    axis.tick_params(axis="x", labelsize=8)


def threads_axes(axis, title, ylabel, series, legend_size):
    """Title, labels, grid and legend of a panel whose x axis is the thread counts of `series`."""
    axis.set_title(title, fontsize=10)
    axis.set_xlabel("threads", fontsize=8)
    axis.set_ylabel(ylabel, fontsize=8)
    axis.set_xscale("log", base=2)
    axis.set_xticks(sorted({int(t) for points in series.values() for t in points}))
    axis.get_xaxis().set_major_formatter(matplotlib.ticker.ScalarFormatter())
    axis.tick_params(labelsize=8)
    axis.grid(True, linewidth=0.3)
    axis.legend(fontsize=legend_size)


def draw_throughput(axis, title, series):
    styles = {"ours": ("#1565c0", "o", "-"), "floor": ("#ef6c00", "s", "--"),
              "least": ("#6a1b9a", "^", "--")}
    control = None
    for name, points in sorted(series.items()):
        threads = sorted(points, key=int)
        xs = [int(t) for t in threads]
        ys = [points[t] / 1e6 for t in threads]
        variant = name.rsplit("/", 1)[-1]
        if name.startswith("Scale/Control/"):
            control = (variant, xs, ys)
            continue
        colour, marker, line = styles.get(variant, ("#000000", "x", "-"))
        axis.plot(xs, ys, color=colour, marker=marker, linestyle=line, label=variant)
    if control is not None:
        variant, xs, ys = control
        axis.plot(xs, ys, color="#2e7d32", marker="d", label="control (" + variant + ")")
        axis.plot(xs, [ys[0] * x for x in xs], color="#2e7d32", linestyle=":", linewidth=0.8,
                  label="control, ideal")
    threads_axes(axis, title, "million calls per second", series, 7)


def draw_mixes(axis, mixes):
    for name, points in sorted(mixes.items()):
        threads = sorted(points, key=int)
        axis.plot([int(t) for t in threads], [points[t] for t in threads], marker="o",
                  label=name[len("Mix/"):])
    axis.axhline(1.10, color="black", linewidth=1, linestyle="--", label="target (1 and 8 threads)")
    axis.axhline(1.0, color="#555555", linewidth=0.6, linestyle=":")
    threads_axes(axis, "Mixes: ours / least-work floor, same sequence", "ratio", mixes, 6)


def main():
    data_path, out_path = sys.argv[1], sys.argv[2]
    with open(data_path) as f:
        data = json.load(f)
    groups = {}
    for name, points in data["throughput"].items():
        parts = name.split("/")
        scenario = parts[1] if parts[1] != "Control" else None
        groups.setdefault(scenario, {})[name] = points
    controls = groups.pop(None, {})
    panels = sorted(groups)
    rows = [r for r in data["rows"] if r["present"]]
    height = max(8, 0.22 * len(rows))
    figure = plt.figure(figsize=(17, height))
    mixes = data.get("mixes", {})
    grid = figure.add_gridspec(max(1, len(panels) + (1 if mixes else 0)), 2,
                               width_ratios=[1.5, 1], wspace=0.45)
    draw_ratios(figure.add_subplot(grid[:, 0]), data["rows"])
    if mixes:
        draw_mixes(figure.add_subplot(grid[len(panels), 1]), mixes)
    for i, scenario in enumerate(panels):
        series = dict(groups[scenario])
        # The control of the same length per call.
        wanted = "report-length" if scenario == "Report" else "sendmsg-length"
        for name, points in controls.items():
            if name.endswith(wanted):
                series[name] = points
        draw_throughput(figure.add_subplot(grid[i, 1]), scenario + ": throughput", series)
    figure.savefig(out_path, bbox_inches="tight")


if __name__ == "__main__":
    main()
