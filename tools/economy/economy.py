#!/usr/bin/env python3
"""The economy simulator: the autopilot plays N levels headless at a fixed step, as fast
as the CPU allows, with the ad outcomes of a chosen settings file; every finished level
becomes one row of OUT/levels.csv. Standard library only (the plots are plot.py's).

  economy.py --levels 50 --out build/economy [--sdk-settings FILE] [--remote-config FILE]
  economy.py --from-events OUT/events.jsonl --out OUT      # only turn a run's events into the CSV
"""
import argparse
import csv
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

ADS = [(kind, source) for kind in ("interstitial", "rewarded", "banner") for source in ("mediation", "crosspromo")]
COLUMNS = (["level", "attempt", "won", "duration_s", "kills", "kills_needed", "money_kill", "money_car", "money_grab",
            "money_level", "payout", "multiplier", "balance", "upgrades_bought", "weapon_level", "armour_level",
            "money_earning_level", "keys_found", "keys_held", "chests", "items", "second_chances", "gave_up"] +
           ["ads_%s_%s" % ks for ks in ADS] + ["ads_total", "revenue"])


def new_row(index, attempt):
    row = {c: 0 for c in COLUMNS}
    row.update(level=index + 1, attempt=attempt, multiplier=1)
    return row


def rows_from_events(path):
    """One row per level played to its end, in order."""
    rows, row = [], None
    level_index, attempts, state = 0, {}, 0
    with open(path) as f:
        for line in f:
            e = json.loads(line)
            t = e.get("type")
            if t == "level_loaded":
                level_index = e["index"]
            elif t == "game_state":
                was, state = state, e["to"]
                if state == 2 and was != 4:  # play starts (not a revive): a new row
                    if row:
                        rows.append(row)
                    attempts[level_index] = attempts.get(level_index, 0) + 1
                    row = new_row(level_index, attempts[level_index])
            elif row is None:
                continue
            elif t == "level_report":
                row.update(won=int(e["won"]), duration_s=round(e["playSeconds"], 1), kills=e["peopleKilled"],
                           kills_needed=e["killsNeeded"], money_kill=e["moneyKill"], money_car=e["moneyCar"],
                           money_grab=e["moneyGrab"], money_level=e["money"], keys_found=e["keysFound"],
                           second_chances=e["adsToContinue"], gave_up=int(e.get("gaveUp", False)))
                row.update(balance=e["balance"], weapon_level=e["weapon"], armour_level=e["armour"],
                           money_earning_level=e["moneyEarning"], keys_held=e["keys"])
            elif t == "payout":
                row["payout"] += e["total"]
                row["multiplier"] = max(row["multiplier"], e.get("multiplier", 1))
                row["balance"] = e["balance"]
            elif t == "upgrade_purchase":
                row["upgrades_bought"] += 1
                key = {"Weapon": "weapon_level", "Armour": "armour_level", "MoneyEarning": "money_earning_level"}
                row[key[e["kind"]]] = e["level"]
                row["balance"] = e["balance"]
            elif t == "ad_served":
                key = "ads_%s_%s" % (e["kind"], e["source"])
                if key in row:
                    row[key] += 1
                    row["ads_total"] += 1
            elif t == "ad_impression":
                row["revenue"] = round(row["revenue"] + e.get("revenue", 0), 4)
            elif t == "item_granted":
                row["items"] += 1
            elif t.startswith("chest") and e.get("opened", True):
                row["chests"] += 1
    # The row of a level still being played when the run ended is left out.
    return rows


def write_csv(rows, path):
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=COLUMNS)
        w.writeheader()
        w.writerows(rows)


def start_ad_server(binary, data):
    """The local cross-promotion ad server on a free loopback port: every address stays local."""
    port_file = tempfile.mktemp(prefix="nubra-economy-port-")
    server = subprocess.Popen([binary, "--data", data, "--port-file", port_file], stdout=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(port_file) and os.path.getsize(port_file) > 0:
            with open(port_file) as f:
                port = f.read().strip()
            os.remove(port_file)
            return server, "http://127.0.0.1:%s/" % port
        time.sleep(0.05)
    server.kill()
    raise SystemExit("economy: the local ad server did not start")


def main():
    # A stopped simulation still stops its ad server (the finally below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--levels", type=int, default=50)
    p.add_argument("--out", default=os.path.join(root, "build", "economy"))
    p.add_argument("--binary", default=os.path.join(root, "build", "dev", "bin", "nubra"))
    p.add_argument("--data", help="designer data folder (default: the game's)")
    p.add_argument("--sdk-settings", help="how the outside stand-ins answer (ads: fill, revenue, ...)")
    p.add_argument("--remote-config", help="remote configuration values (ad rules)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--fixed-dt", default="0.0333333")
    p.add_argument("--from-events", help="an events file of an earlier run: only write its CSV")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    events = a.from_events
    if not events:
        events = os.path.join(a.out, "events.jsonl")
        save = os.path.join(a.out, "save")
        subprocess.run(["rm", "-rf", save], check=True)
        cmd = [a.binary, "--headless", "--autopilot", "--levels", str(a.levels), "--seconds", str(a.levels * 1200),
               "--fixed-dt", a.fixed_dt, "--seed", str(a.seed), "--privacy-dialog", "frames:1",
               "--utc", "2026-06-01T12:00:00Z", "--save-dir", save, "--events", events]
        if a.data:
            cmd += ["--data", a.data]
        if a.sdk_settings:
            cmd += ["--sdk-settings", a.sdk_settings]
        if a.remote_config:
            cmd += ["--remote-config", a.remote_config]
        server_binary = os.path.join(os.path.dirname(a.binary), "nubra-adserver")
        server, url = start_ad_server(server_binary, os.path.join(root, "data", "adserver"))
        cmd += ["--ad-server", url, "--web-view", "auto"]
        print("economy: " + " ".join(cmd), file=sys.stderr)
        try:
            subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        finally:
            server.terminate()
            server.wait()
    rows = rows_from_events(events)
    out = os.path.join(a.out, "levels.csv")
    write_csv(rows, out)
    print("economy: %d levels -> %s" % (len(rows), out), file=sys.stderr)


if __name__ == "__main__":
    main()
