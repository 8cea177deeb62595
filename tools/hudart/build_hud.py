#!/usr/bin/env python3
"""Writes the play screen's UI templates under data/templates/ui/hud/: the HUD layer and
one template per widget (kill counter, stars, fever gauge, key slots, versus gauge, kill
gauge, money bill), so panels can nest the widgets they need. Run again after a change.

    python3 tools/hudart/build_hud.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "data", "templates", "ui", "hud")

NAVY = [0.05, 0.07, 0.18, 0.72]
WHITE = [1, 1, 1, 1]
SHADOW = [0, 0, 0, 0.45]
GOLD = [1.0, 0.82, 0.22, 1]
PLAYER_BLUE = [0.2, 0.56, 1.0, 1]
RIVAL_RED = [0.93, 0.26, 0.32, 1]
CENTER, LEFT, RIGHT = 4, 3, 5  # text anchors: middle centre, middle left, middle right


def rect(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100), anchor_max=None):
    return {"type": "RectTransform", "m_anchorMin": list(anchor), "m_anchorMax": list(anchor_max or anchor),
            "m_pivot": list(pivot or (0.5, 0.5)), "m_anchoredPosition": list(pos), "m_sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1))


def image(sprite, color=WHITE, kind=0, **extra):
    c = {"type": "Image", "m_sprite": sprite, "m_color": color, "m_type": kind, "m_raycastTarget": False}
    c.update(extra)
    return c


def text(s, size, color=WHITE, align=CENTER):
    return {"type": "Text", "m_text": s, "m_fontSize": size, "m_color": color, "m_alignment": align}


def obj(name, comps, children=None, scale=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if scale is not None:
        o["scale"] = [scale, scale, 1]
    if not active:
        o["active"] = False
    return o


def shadowed(name, s, size, r, color=WHITE, align=CENTER, offset=3):
    """A label with its drop shadow (the shadow first, so it draws below)."""
    sh = dict(r)
    sh["m_anchoredPosition"] = [r["m_anchoredPosition"][0] + offset, r["m_anchoredPosition"][1] - offset]
    return [obj(name + "Shadow", [sh, text(s, size, SHADOW, align)]), obj(name, [dict(r), text(s, size, color, align)])]


def ref(path):
    return {"ref": path}


def kill_counter():
    r = rect((0.5, 0.5), None, (30, 2), (150, 66))
    children = [obj("Back", [stretch(), image("pill", NAVY, 1)]),
                obj("Skull", [rect((0, 0.5), None, (40, 0), (54, 54)), image("hud_skull", WHITE, 0, m_preserveAspect=True)])]
    children += shadowed("Count", "0/0", 42, r)
    return obj("KillCounter", [rect((0.5, 1), (0.5, 1), (0, -26), (220, 74)),
                               {"type": "KillCounter", "m_text": ref("Count"), "m_shadow": ref("CountShadow")}],
               children)


def stars():
    row = [obj(f"Star {i}", [rect((0.5, 0.5), None, (-112 + i * 56, 0), (50, 50))],
               [obj("Image", [stretch(), image("hud_star", [0.35, 0.37, 0.45, 0.85], 0, m_preserveAspect=True)])])
           for i in range(5)]
    return obj("Stars", [rect((0.5, 1), (0.5, 1), (0, -110), (290, 52)),
                         {"type": "StarsCounter", "m_starsContainer": ref("Row"), "m_greyedColor": [0.32, 0.34, 0.44, 0.8],
                          "m_whiteColor": GOLD}],
               [obj("Row", [stretch()], row)])


def fever_gauge():
    hot = [1.0, 0.45, 0.12, 1]
    children = [
        obj("FeverGlow", [rect(size=(210, 210)), image("hud_glow", [1.0, 0.5, 0.1, 0])]),
        obj("Disc", [rect(size=(120, 120)), image("circle", NAVY)]),
        obj("Track", [rect(size=(120, 120)), image("hud_ring", [1, 1, 1, 0.16])]),
        obj("Fill", [rect(size=(120, 120)), image("hud_ring", WHITE, 3, m_fillMethod=4, m_fillOrigin=2,
                                                 m_fillClockwise=True, m_fillAmount=0)]),
        obj("FillFX", [rect(size=(120, 120)), image("shine", [1, 1, 1, 0])]),
        obj("IconBack", [rect(size=(72, 72)), image("circle", [0.3, 0.75, 1, 1])]),
        obj("IconGlow", [rect(size=(120, 120)), image("hud_glow", [1, 1, 1, 0])]),
        obj("Icon", [rect(size=(50, 50)), image("hud_flame", WHITE, 0, m_preserveAspect=True)]),
        obj("FeverIcon", [rect(size=(86, 86)), image("hud_flame", [1, 1, 1, 0], 0, m_preserveAspect=True)]),
        obj("FeverIconGlow", [rect(size=(100, 100)), image("hud_glow", [1, 0.8, 0.3, 0])]),
        obj("Caption", [rect((0.5, 0), (0.5, 1), (0, -4), (160, 30)), text("FEVER", 22, [1, 1, 1, 0.85])]),
        obj("FeverLabel", [rect((0.5, 0), (0.5, 1), (0, -30), (260, 50)), text("FEVER!", 40, [1, 1, 1, 0])]),
        obj("FeverBonus", [rect((0.5, 0.5), None, (0, 0), (260, 60)), text("ON FIRE!", 40, [1, 0.9, 0.3, 0])]),
    ]
    gauge = {"type": "CircularFeverGauge", "m_fillMaskImg": ref("Fill"), "m_fillBackColorImg": ref("Fill"),
             "m_iconBackImg": ref("IconBack"), "m_iconAddImg": ref("IconGlow"), "m_fillFXImg": ref("FillFX"),
             "m_feverfillImg": ref("FeverGlow"), "m_feverIconRawImg": ref("FeverIcon"),
             "m_feverIconAddRawImg": ref("FeverIconGlow"), "m_feverIconAddRectTfm": ref("FeverIconGlow"),
             "m_feverTMP": ref("FeverLabel"), "m_feverAddTxt": ref("FeverBonus"),
             "m_iconBackColor": [0.3, 0.75, 1, 1], "m_fillFXColor": [1, 1, 1, 0.9], "m_badColor": [0.95, 0.2, 0.2, 1],
             "m_feverIconAddColor": [1, 0.75, 0.25, 1], "m_feverAddTxtColor": [1, 0.9, 0.3, 1],
             "m_fillColorGradient": [[0.3, 0.75, 1, 1], [0.4, 0.92, 0.45, 1], [1, 0.85, 0.2, 1], hot],
             "m_colorizeIcon": True, "m_incCountToMaxFill": 5, "m_fillTweenDuration": 0.5,
             "m_fillTweenEase": "OutBack", "m_feverDuration": 5}
    return obj("FeverGauge", [rect((0, 1), (0.5, 0.5), (80, -180), (120, 120)), gauge], children)


def key_slots():
    slots = []
    for i in range(3):
        slots.append(obj(f"Slot {i}", [rect((0, 0.5), None, (36 + i * 52, 0), (48, 48)), {"type": "HUDKey",
                                       "m_keyImg": ref(f"Slot {i}/Key")}],
                         [obj("Empty", [stretch(), image("icon_key", [0, 0, 0, 0.35], 0, m_preserveAspect=True)]),
                          obj("Key", [stretch(), image("icon_key", WHITE, 0, m_preserveAspect=True)], scale=0)]))
    return obj("Keys", [rect((0, 1), (0, 1), (16, -30), (176, 64))],
               [obj("Back", [stretch(), image("pill", NAVY, 1)])] + slots)


def money():
    label = rect((1, 0.5), (1, 0.5), (-20, 2), (110, 58))
    children = [obj("Back", [stretch(), image("pill", NAVY, 1)]),
                obj("Coin", [rect((0, 0.5), None, (34, 0), (52, 52)), image("icon_coin", WHITE, 0, m_preserveAspect=True)])]
    children += shadowed("Amount", "0", 40, label, WHITE, RIGHT)
    counter = {"type": "CurrencyCounter", "m_iconRect": ref("Coin"), "m_counterTextArray": [ref("Amount"), ref("AmountShadow")],
               "useEngineeringNotation": True, "m_minCurrencyToInstantAndBurstUpdate": 3}
    return obj("Money", [rect((1, 1), (1, 1), (-16, -30), (176, 64)), counter], children)


def vs_gauge():
    children = [
        obj("Bar", [rect((0.5, 1), (0.5, 1), (0, 0), (320, 44))], [
            obj("Rival", [stretch(), image("hud_bar", RIVAL_RED, 1)]),
            obj("Player", [rect((0, 0), (0.5, 0.5), (0, 0), (0, 0), (0.5, 1)), image("hud_bar", PLAYER_BLUE, 1)]),
            obj("PlayerScore", [rect((0, 0.5), (0, 0.5), (20, 1), (100, 40)), text("0", 30, WHITE, LEFT)]),
            obj("RivalScore", [rect((1, 0.5), (1, 0.5), (-20, 1), (100, 40)), text("0", 30, WHITE, RIGHT)]),
            obj("Badge", [rect(size=(62, 62)), image("hud_vs")],
                [obj("Label", [stretch(), text("VS", 26)])]),
        ]),
        obj("PlayerName", [rect((0, 1), (0, 1), (6, -48), (150, 28)), text("YOU", 21, WHITE, LEFT)]),
        obj("PlayerRank", [rect((0, 1), (0, 1), (6, -72), (150, 24)), text("Rank 1", 17, [0.75, 0.85, 1, 0.9], LEFT)]),
        obj("RivalName", [rect((1, 1), (1, 1), (-6, -48), (150, 28)), text("RIVAL", 21, WHITE, RIGHT)]),
        obj("RivalRank", [rect((1, 1), (1, 1), (-6, -72), (150, 24)), text("Rank 1", 17, [1, 0.8, 0.8, 0.9], RIGHT)]),
    ]
    for c in children[1:]:
        c["components"][0]["m_pivot"] = [0, 1] if "Player" in c["name"] else [1, 1]
        label = c["components"][1]
        label.update({"m_autoSize": True, "m_minSize": 12, "m_maxSize": label["m_fontSize"]})
    gauge = {"type": "VsPlayerGauge", "m_nameTexts": [ref("PlayerName"), ref("RivalName")],
             "m_rankTexts": [ref("PlayerRank"), ref("RivalRank")],
             "m_scoreTexts": [ref("Bar/PlayerScore"), ref("Bar/RivalScore")], "m_playerGaugeRctTfm": ref("Bar/Player")}
    return obj("Versus", [rect((0.5, 1), (0.5, 1), (0, -176), (320, 100)), gauge], children)


def kill_gauge():
    bar_w = 420
    children = [
        obj("Gauge", [rect(size=(560, 300))], [
            obj("Back", [stretch(), image("panel", [0.07, 0.09, 0.22, 0.92], 1)]),
            obj("Title", [rect((0.5, 1), (0.5, 1), (0, -22), (500, 40)), text("KILLS", 30, [0.8, 0.85, 1, 1])]),
            obj("Skull", [rect((0.5, 1), (0.5, 1), (-150, -64), (64, 64)), image("hud_skull", WHITE, 0, m_preserveAspect=True)]),
            obj("Kills", [rect((0.5, 1), (1, 1), (10, -60), (200, 76)), text("0", 72, WHITE, RIGHT)]),
            obj("Required", [rect((0.5, 1), (0, 1), (16, -74), (200, 56)), text("0", 40, [0.75, 0.8, 1, 1], LEFT)]),
            obj("Slash", [rect((0.5, 1), (0.5, 1), (6, -74), (20, 56)), text("/", 40, [0.75, 0.8, 1, 1])]),
            obj("SliderBack", [rect((0.5, 0.5), (0, 0.5), (-bar_w / 2 - 20, -18), (bar_w, 40)), image("pill", [0, 0, 0, 0.45], 1)], [
                # The bar grows across this track (its right anchor is the share).
                obj("Track", [rect((0, 0), (0.5, 0.5), (0, 0), (-8, -8), (1, 1))], [
                    obj("Slider", [rect((0, 0), (0, 0.5), (0, 0), (0, 0), (0, 1)), image("hud_bar", [1, 0.45, 0.2, 1], 1)]),
                ]),
            ]),
            obj("NextWorld", [rect((0.5, 0.5), None, (bar_w / 2 + 6, -18), (76, 76))], [
                obj("Disc", [stretch(), image("circle", [0.22, 0.26, 0.5, 1])]),
                obj("Lock", [rect(size=(50, 50)), image("hud_lock", WHITE, 0, m_preserveAspect=True)]),
                obj("Unlock", [rect(size=(54, 54)), image("hud_unlock", GOLD, 0, m_preserveAspect=True)], active=False),
            ]),
            obj("Missing", [rect((0.5, 0), (0.5, 0), (-40, 40), (380, 44)), text("YOU ARE MISSING", 30, WHITE, CENTER)]),
            obj("MissingCounter", [rect((0.5, 0), (0.5, 0), (170, 40), (110, 48))], [
                obj("Amount", [rect((0, 0.5), (0, 0.5), (0, 0), (60, 44)), text("0", 34, [1, 0.45, 0.4, 1], RIGHT)]),
                obj("Skull", [rect((1, 0.5), (1, 0.5), (0, 0), (40, 40)), image("hud_skull", [1, 0.45, 0.4, 1], 0, m_preserveAspect=True)]),
            ]),
        ]),
    ]
    gauge = {"type": "KillGauge", "m_killGauge": ref("Gauge"), "m_KillGaugeSlider": ref("Gauge/SliderBack/Track/Slider"),
             "m_requiredKillText": ref("Gauge/Required"), "m_nbrKillText": ref("Gauge/Kills"),
             "m_missingText": ref("Gauge/Missing"), "m_missingKillAmount": ref("Gauge/MissingCounter/Amount"),
             "m_missingKillSkullCounter": ref("Gauge/MissingCounter"), "m_lockImage": ref("Gauge/NextWorld/Lock"),
             "m_unlockImage": ref("Gauge/NextWorld/Unlock"), "m_nextWorld": ref("Gauge/NextWorld")}
    return obj("KillGauge", [rect(size=(560, 300)), gauge], children)


def money_bill():
    curve = {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0.2},
                      {"time": 1, "value": 1, "inTangent": 2.2, "outTangent": 0}]}
    return obj("MoneyBill", [rect((0, 0), None, (0, 0), (66, 40)), image("hud_bill"),
                             {"type": "MoneyBill", "m_speedCurve": curve, "m_animationLength": 0.8}])


def hud_layer():
    """The gauges of play as one layer for the game panel's HUD mount (it draws in the
    panel's canvas; its own group fades it and never takes a press)."""
    widgets = [
        {"template": "ui/hud/key_slots", "name": "Keys"},
        {"template": "ui/hud/kill_counter", "name": "KillCounter"},
        {"template": "ui/hud/money", "name": "Money"},
        {"template": "ui/hud/stars", "name": "Stars"},
        {"template": "ui/hud/vs_gauge", "name": "Versus"},
        {"template": "ui/hud/fever_gauge", "name": "FeverGauge"},
        obj("Bills", [stretch()]),
    ]
    hud = {"type": "HudCanvas", "m_group": ref(""), "m_killCounter": ref("KillCounter"),
           "m_stars": ref("Stars"), "m_feverGauge": ref("FeverGauge"), "m_moneyCounter": ref("Money"),
           "m_moneyIcon": ref("Money/Coin"), "m_billLayer": ref("Bills"),
           "m_hudKeys": [ref(f"Keys/Slot {i}") for i in range(3)], "m_vsGauge": ref("Versus")}
    return obj("HUD", [stretch(), {"type": "CanvasGroup", "m_blocksRaycasts": False, "m_interactable": False}, hud],
               widgets)


def write(name, tree):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def main():
    write("kill_counter", kill_counter())
    write("stars", stars())
    write("fever_gauge", fever_gauge())
    write("key_slots", key_slots())
    write("money", money())
    write("vs_gauge", vs_gauge())
    write("kill_gauge", kill_gauge())
    write("money_bill", money_bill())
    write("hud_layer", hud_layer())
    print("wrote the HUD templates under", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
