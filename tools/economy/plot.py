#!/usr/bin/python3
"""Plots of an economy run (levels.csv from economy.py): money and upgrade levels over the
levels, ads per level by kind, time per level. Needs matplotlib (Debian: python3-matplotlib),
so run it with Debian's own /usr/bin/python3.

  /usr/bin/python3 tools/economy/plot.py build/economy/levels.csv [--out build/economy]
"""
import argparse
import csv
import os

import matplotlib

matplotlib.use("Agg")  # files only, no display needed
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    with open(path) as f:
        rows = list(csv.DictReader(f))
    for r in rows:
        for k, v in r.items():
            r[k] = float(v) if v not in ("", None) else 0.0
    return rows


def column(rows, name):
    return [r[name] for r in rows]


def save(fig, out, name):
    path = os.path.join(out, name)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return path


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("csv")
    p.add_argument("--out", help="folder of the PNGs (default: the CSV's)")
    p.add_argument("--title", default="")
    a = p.parse_args()
    rows = load(a.csv)
    out = a.out or os.path.dirname(os.path.abspath(a.csv))
    os.makedirs(out, exist_ok=True)
    n = list(range(1, len(rows) + 1))
    suffix = (" — " + a.title) if a.title else ""
    written = []

    fig, (top, bottom) = plt.subplots(2, 1, figsize=(9, 7), sharex=True)
    top.bar(n, column(rows, "payout"), label="paid out by the end screens (after the multiplier)", color="#4a90d9",
            alpha=0.6)
    top.plot(n, column(rows, "money_level"), label="earned in play", color="#2c3e50", marker=".")
    top.plot(n, column(rows, "balance"), label="balance after the level and its purchases", color="#d4a017")
    top.set_ylabel("money")
    top.legend(loc="upper left")
    top.set_title("Money and upgrades over levels" + suffix)
    for name, color in (("weapon_level", "#c0392b"), ("armour_level", "#7f8c8d"), ("money_earning_level", "#27ae60")):
        bottom.plot(n, column(rows, name), drawstyle="steps-mid", marker=".", color=color,
                    label=name.replace("_level", "").replace("_", " "))
    bottom.bar(n, column(rows, "upgrades_bought"), label="upgrades bought", color="#8e44ad", alpha=0.3)
    bottom.set_ylabel("upgrade level")
    bottom.set_xlabel("level played")
    bottom.legend(loc="upper left")
    written.append(save(fig, out, "money_upgrades.png"))

    fig, ax = plt.subplots(figsize=(9, 4))
    base = [0.0] * len(rows)
    for kind, color in (("interstitial", "#e67e22"), ("rewarded", "#2ecc71"), ("banner", "#95a5a6")):
        values = [r["ads_%s_mediation" % kind] + r["ads_%s_crosspromo" % kind] for r in rows]
        ax.bar(n, values, bottom=base, label=kind, color=color)
        base = [b + v for b, v in zip(base, values)]
    ax2 = ax.twinx()
    ax2.plot(n, column(rows, "revenue"), color="#34495e", label="revenue")
    ax2.set_ylabel("revenue")
    ax.set_ylabel("ads shown")
    ax.set_xlabel("level played")
    ax.set_title("Ads per level" + suffix)
    ax.legend(loc="upper left")
    written.append(save(fig, out, "ads.png"))

    fig, ax = plt.subplots(figsize=(9, 4))
    colors = ["#27ae60" if r["won"] else "#c0392b" for r in rows]
    ax.bar(n, [d / 60 for d in column(rows, "duration_s")], color=colors)
    ax.axhspan(1, 3, color="#f1c40f", alpha=0.15, label="one to three minutes")
    ax.set_ylabel("minutes of play")
    ax.set_xlabel("level played (green: kill target reached)")
    ax.set_title("Time per level" + suffix)
    ax.legend(loc="upper left")
    written.append(save(fig, out, "time.png"))
    for w in written:
        print(w)


if __name__ == "__main__":
    main()
