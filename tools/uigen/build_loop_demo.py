#!/usr/bin/env python3
"""Writes the headless demo of the game loop (data/gameplay/loop_demo_scenario.json): three
levels' ends played through the screens with clicks. Level 1 is lost and given another try
(the once-per-player free retry, then a retry paid by a rewarded video), lost again and left
(no thanks; the win panel pays it with the free multiplier), then won (next) and paid with
the multiplier by video; between levels a free upgrade by video and one bought with money.
The times follow the screens' own delays at a fixed step; run it after changing them:
    python3 tools/uigen/build_loop_demo.py [OUT]"""
import json
import os
import sys

S = []
def at(t, do, **kw):
    d = {"at": round(t, 2), "do": do}; d.update(kw); S.append(d)
def run(t0, kills, counted=0, keys=0):
    at(t0, "click", name="StartButton")
    for k in range(keys):
        at(t0 + 0.1, "pickup", kind="key", ahead=14 + 10 * k)
    at(t0 + 0.4, "joystick", x=0, y=1)
    for i in range(kills):
        at(t0 + 1.0 + i * 0.3, "kill_pedestrian")
    t = t0 + 1.2 + kills * 0.3
    if counted:
        at(t, "kill", count=counted)
    at(t, "joystick", x=0, y=0)
    at(t + 0.1, "damage_player", amount=1000000)
    return t + 0.1
at(0.5, "bonus_cards", enabled=False)     # every win goes back to the menu
at(1.5, "snapshot", label="first launch")
t = run(2.0, 6)                      # run 1: lost, free retry
at(t + 4.0, "snapshot", label="lose 1")
at(t + 4.1, "click", name="LosePopup_RetryFree")
at(t + 7.0, "snapshot", label="menu after retry")
at(t + 7.1, "click", name="ItemUnlockPopup_ShopType_SimpleClaimBtn")
t = run(t + 9.5, 6)                  # run 2: lost, retry by video
at(t + 4.0, "ad_next", kind="rewarded", outcome="rewarded", delay=0.5)
at(t + 4.1, "click", name="LosePopup_RetryRV")
t = run(t + 8.0, 8)                  # run 3: lost and left
at(t + 4.0, "snapshot", label="lose 3")
at(t + 7.6, "ad_next", kind="interstitial", outcome="rewarded", delay=0.3)
at(t + 7.7, "click", name="LosePopup_NoThanks")
at(t + 12.0, "snapshot", label="win 3")
at(t + 12.1, "click", name="WinPanel_MultiplyFree")
at(t + 16.0, "snapshot", label="menu after run 3")
t = t + 16.5
at(t, "ad_next", kind="rewarded", outcome="rewarded", delay=0.5)
at(t + 0.1, "click", name="UpgradeWeapon_Video")
at(t + 1.5, "snapshot", label="after free upgrade")
t = run(t + 2.5, 12, 10, keys=2)     # run 4: won, two keys picked up on the way
at(t + 5.0, "snapshot", label="lose 4")
at(t + 5.1, "ad_next", kind="interstitial", outcome="rewarded", delay=0.3)
at(t + 5.2, "click", name="LosePopup_Next")
at(t + 9.9, "snapshot", label="win 4")
at(t + 9.95, "ad_next", kind="rewarded", outcome="rewarded", delay=0.5)
at(t + 10.05, "click", name="WinPanel_MultiplyRV")   # the needle back over x5
at(t + 15.0, "snapshot", label="menu after run 4")
at(t + 15.1, "click", name="UpgradeArmour_Buy")
at(t + 16.0, "snapshot", label="end")
END = t + 17  # the run's --seconds
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data", "gameplay",
                                                        "loop_demo_scenario.json")
with open(OUT, "w") as f:
    f.write("[\n" + ",\n".join(json.dumps(s) for s in S) + "\n]\n")
