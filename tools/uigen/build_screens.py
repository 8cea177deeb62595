#!/usr/bin/env python3
"""Writes the screen templates of the menu, play and a level's end under
data/templates/ui/ (main_panel, game_panel, lose_popup, win_panel, item_unlock_popup) and
nests them in the main scene's UI (ui/main_ui.json). Run it after changing a layout:
    python3 tools/uigen/build_screens.py [DATA_DIR]
The reference resolution is 720 x 1280 (portrait phone)."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ui_kit import *  # noqa: E402,F401

DATA = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
TEMPLATES = os.path.join(DATA, "templates", "ui")
UPGRADES = [("Weapon", "WEAPON", "icon_weapon", [0.95, 0.35, 0.3, 1]),
            ("Armour", "ARMOUR", "icon_armour", [0.25, 0.55, 1.0, 1]),
            ("MoneyEarning", "EARNINGS", "icon_money", [0.25, 0.8, 0.35, 1])]


def upgrade_card(i, key, title, icon, accent):
    p = "Fade/Upgrades/" + key
    card = p + "/Card"
    buy, video = "Upgrade%s_Buy" % key, "Upgrade%s_Video" % key
    return node(key, [rect((0.5, 0.5), ((i - 1) * 226, 0), (212, 268)),
                      {"type": "UpgradeContainer", "m_upgradeType": i, "m_upgradeValueTMP": ref(card + "/Value/Label"),
                       "m_cardParent": ref(card), "m_classicBtn": ref(p + "/" + buy), "m_classicBtnGFX": ref(card + "/Up"),
                       "m_rvBtn": ref(p + "/" + video), "m_rvBtnGFX": ref(card + "/Free"), "m_maxReachedGO": ref(card + "/Max"),
                       "m_notEnoughGO": ref(card + "/Price"), "m_notEnoughPriceTxt": ref(card + "/Price/Amount"),
                       "m_enableBounceLoop": True}], [
        node("Card", [rect((0.5, 1), (0, 0), (212, 200), (0.5, 1))], panel_back(color=NAVY) + [
            node("Stripe", [rect((0.5, 1), (0, -8), (196, 44), (0.5, 1)), image("pill", accent, 1)]),
            label("Title", title, 28, rect((0.5, 1), (0, -8), (190, 44), (0.5, 1)), shadow=2),
            node("Icon", [rect((0.5, 0.5), (-44, -12), (84, 84)), image(icon, WHITE, preserve=True)]),
            label("Value", "x1", 46, rect((0.5, 0.5), (46, -12), (110, 70)), GOLD, shadow=0, auto=True),
            node("Up", [rect((1, 1), (-8, -58), (40, 40), (1, 1)), image("circle", GREEN)],
                 [label("Arrow", "+", 34, stretch(), shadow=2)]),
            node("Free", [rect((1, 1), (-6, -58), (70, 34), (1, 1)), image("pill", PINK, 1)],
                 [label("Text", "FREE", 20, stretch(), shadow=2)], active=False),
            node("Max", [rect((0.5, 0), (0, 20), (170, 46), (0.5, 0)), image("pill", GOLD, 1)],
                 [label("Text", "MAX", 34, stretch(), [0.35, 0.2, 0.02, 1], shadow=2)], active=False),
            node("Price", [rect((0.5, 0), (0, 14), (170, 34), (0.5, 0))], [
                node("Coin", [rect((0, 0.5), (30, 0), (30, 30)), image("icon_coin", WHITE, preserve=True)]),
                node("Amount", [stretch((-60, 0), (18, 0)), text("50", 28, [1, 1, 1, 0.85], 3)])], active=False),
        ]),
        button(buy, p + "/" + buy, rect((0.5, 0), (0, 0), (196, 78), (0.5, 0)), GREEN, "50", "icon_coin", font=40,
               icon_size=50, extra={"m_playPSOnClick": False}),
        button(video, p + "/" + video, rect((0.5, 0), (0, 0), (196, 78), (0.5, 0)), PINK, "FREE", "icon_video",
               font=36, icon_size=52, ad=True, active=False),
    ])


def level_cell(i):
    p = "Fade/Progress/Cells/Cell%d" % i
    return node("Cell%d" % i, [rect((0, 0.5), (0, 0), (30, 56)), {"type": "LayoutElement", "m_preferredWidth": 30,
                                                                  "m_preferredHeight": 46}], [
        node("Fill", [stretch((-8, -8)), image("panel", WHITE, 1, m_pixelsPerUnitMultiplier=3)]),
        node("Stroke", [stretch(), image("cell_stroke", WHITE, 1, m_pixelsPerUnitMultiplier=2.5)]),
        node("Bonus", [rect((0.5, 1), (0, 8), (40, 40), (0.5, 0.5)), image("icon_gift", WHITE, preserve=True)],
             active=False),
    ])


def main_panel():
    cells = [level_cell(i) for i in range(4)]
    fade = node("Fade", [stretch(), {"type": "CanvasGroup"}], [
        block("Player", "Fade/Player", rect((0, 1), (24, -128), (300, 84), (0, 1)), (-400, 0), [
            node("Back", [stretch(), image("pill", NAVY_DARK, 1)]),
            node("Avatar", [rect((0, 0.5), (6, 0), (72, 72), (0, 0.5)), image("circle", GOLD)],
                 [node("Star", [stretch((-20, -20)), image("icon_star", WHITE, preserve=True)])]),
            node("Name", [stretch((-110, -10), (40, 14)), text("PLAYER", 34, WHITE, 3, auto=True)]),
            node("Rank", [stretch((-110, -10), (40, -20)), text("RANK 0", 26, GOLD, 3)]),
            node("Keys", [rect((0, 0), (10, -62), (168, 56), (0, 0))], [
                node("Back", [stretch(), image("pill", NAVY_DARK, 1)])] + [
                node("Slot%d" % k, [rect((0, 0.5), (k * 52 + 32, 0), (46, 46)), image("circle", [0, 0, 0, 0.35])],
                     [node("Key", [stretch((-6, -6)), image("icon_key", WHITE, preserve=True)])]) for k in range(3)]),
        ]),
        block("Title", "Fade/Title", rect((0.5, 1), (0, -236), (640, 200), (0.5, 1)), (0, 300), [
            label("Name", "NUBRA", 118, rect((0, 1), (0, 0), (0, 140), (0.5, 1), (1, 1)), GOLD, shadow=7),
            label("Tagline", "Drive. Smash. Escape.", 38, rect((0, 1), (0, -136), (0, 50), (0.5, 1), (1, 1))),
        ]),
        block("Progress", "Fade/Progress", rect((0.5, 1), (0, -446), (560, 110), (0.5, 1)), (0, 400), [
            node("Back", [stretch(), image("pill", NAVY_DARK, 1)]),
            node("ThisWorld", [rect((0, 0.5), (10, 0), (92, 92), (0, 0.5)), image("world_city", WHITE, preserve=True)]),
            node("NextWorld", [rect((1, 0.5), (-10, 0), (92, 92), (1, 0.5)), image("world_desert", WHITE, preserve=True)],
                 [node("Lock", [rect((1, 0), (6, -6), (40, 40), (1, 0)), image("icon_lock", WHITE, preserve=True)])]),
            node("Arrow", [rect((1, 0.5), (-112, 0), (30, 30)), image("icon_play", [1, 1, 1, 0.6], preserve=True)]),
            node("Cells", [rect((0.5, 0.5), (-4, -4), (250, 60)),
                           {"type": "LayoutGroup", "m_axis": 0, "m_spacing": 14, "m_childAlignment": 4,
                            "m_controlChildSize": True}], cells),
        ], extra=[{"type": "LevelProgressionContainer",
                   "m_levelLayoutElementArray": [ref("Fade/Progress/Cells/Cell%d" % i) for i in range(4)],
                   "m_bonusIconGOArray": [ref("Fade/Progress/Cells/Cell%d/Bonus" % i) for i in range(4)],
                   "m_fillImgArray": [ref("Fade/Progress/Cells/Cell%d/Fill" % i) for i in range(4)],
                   "m_strokeImgArray": [ref("Fade/Progress/Cells/Cell%d/Stroke" % i) for i in range(4)],
                   "m_worldPreviewImgArray": [ref("Fade/Progress/ThisWorld"), ref("Fade/Progress/NextWorld")],
                   "m_fillColors": [[0.3, 0.85, 0.4, 1], [1, 0.82, 0.22, 1], [1, 0.97, 0.7, 1], [0.25, 0.3, 0.48, 1]],
                   "m_worldPreviewSpriteArray": ["world_city", "world_desert", "world_snow", "world_night"],
                   "m_strokeSpriteArray": ["cell_stroke", "cell_stroke_bonus"],
                   "m_levelCountPerWorld": 4, "m_bonusLevelIndex": 1}]),
        block("Upgrades", "Fade/Upgrades", rect((0.5, 0), (0, 300), (700, 268), (0.5, 0)), (0, -420),
              [upgrade_card(i, *u) for i, u in enumerate(UPGRADES)]),
        block("Bottom", "Fade/Bottom", rect((0.5, 0), (0, 0), (720, 300), (0.5, 0)), (0, -300), [
            button("StartButton", "Fade/Bottom/StartButton", rect((0.5, 0), (0, 206), (400, 140)), GREEN, "PLAY",
                   "icon_play", font=72, bounce=True, shine=True, icon_size=84),
            button("ShopButton", "Fade/Bottom/ShopButton", rect((0.5, 0), (-290, 206), (118, 118)), BLUE, None,
                   "icon_shop", icon_size=70, badge=True, extra={"m_texts": []},
                   children=[]),
            button("SettingsButton", "Fade/Bottom/SettingsButton", rect((0.5, 0), (290, 206), (118, 118)),
                   [0.45, 0.5, 0.65, 1], None, "icon_settings", icon_size=70),
            label("Hint", "Tap PLAY to start the run", 30, rect((0, 0), (0, 88), (0, 40), (0.5, 0), (1, 0))),
        ]),
        node("TutoUpgrade", [stretch(), {"type": "TutoUpgrade", "m_alpha": ref("Fade/TutoUpgrade/Glow"),
                                         "m_tapTuto": ref("Fade/TutoUpgrade/Hand"),
                                         "m_tapToStart": ref("Fade/Bottom/Hint")}], [
            node("Glow", [rect((0.5, 0), (-226, 434), (250, 250)), image("rays", [1, 0.9, 0.4, 0.6])], active=False),
            node("Hand", [rect((0.5, 0), (-170, 330), (96, 96)), image("icon_hand", WHITE, preserve=True)],
                 [label("Text", "UPGRADE!", 30, rect((0.5, 0), (60, -34), (220, 40)), GOLD)], active=False),
        ]),
    ])
    # Buttons that carry an icon only centre it.
    for b in ("ShopButton", "SettingsButton"):
        for n in fade["children"][4]["children"]:
            if n["name"] == b:
                for k in n["children"]:
                    if k["name"] == "Icon":
                        k["components"][0] = rect((0.5, 0.5), (0, 3), (70, 70))
    return node("MainPanel", [stretch(), {
        "type": "MainPanel", "m_containerMoveArray": [ref("Fade/Title"), ref("Fade/Bottom")],
        "m_blockClickGO": ref("BlockClick"), "m_modalImg": ref("Modal"), "m_containerFadeCanvasGroup": ref("Fade"),
        "m_playerContainerMoveAndFade": ref("Fade/Player"), "m_playerNameText": ref("Fade/Player/Name"),
        "m_playerRankText": ref("Fade/Player/Rank"),
        "m_levelProgressionContainerMoveAndFade": ref("Fade/Progress"),
        "m_levelProgressionContainer": ref("Fade/Progress"),
        "m_keyImgArray": [ref("Fade/Player/Keys/Slot%d/Key" % k) for k in range(3)],
        "m_upgraderMoveAndFade": ref("Fade/Upgrades"), "m_useSlideAreaToStart": False,
        "m_startBtn": ref("Fade/Bottom/StartButton"), "m_shopBtn": ref("Fade/Bottom/ShopButton"),
        "m_settingsBtn": ref("Fade/Bottom/SettingsButton")}], [
        node("Modal", [stretch(), image("", [0.02, 0.03, 0.1, 0.0], raycast=False)]),
        node("TopShade", [rect((0, 1), (0, 0), (0, 420), (0.5, 1), (1, 1)), image("gradient", [0.03, 0.05, 0.16, 0.55])]),
        dict(node("BottomShade", [rect((0, 0), (0, 230), (0, 460), (0.5, 0.5), (1, 0)),
                                  image("gradient", [0.03, 0.05, 0.16, 0.5])]), scale=[1, -1, 1]),
        fade,
        blocker(),
    ])


def game_panel():
    return node("GamePanel", [stretch(), {
        "type": "GamePanel", "m_containerMoveArray": [ref("Top"), ref("Corner")], "m_blockClickGO": ref("BlockClick"),
        "m_tutorialFade": ref("Hint"), "m_showTutorialOnShowPanel": True, "m_showTutorialDelay": 1.0,
        "m_timeWithoutInputToTutorial": 4.0, "m_levelText": ref("Top/Level/Label"), "m_hudMount": ref("Hud"),
        "m_homeBtn": ref("Corner/HomeButton"), "m_changeCamButton": ref("Corner/CameraButton")}], [
        {"template": "ui/hud/hud_layer", "name": "Hud"} if os.path.exists(os.path.join(TEMPLATES, "hud", "hud_layer.json"))
        else node("Hud", [stretch()]),
        block("Top", "Top", rect((0.5, 1), (0, -290), (220, 54), (0.5, 1)), (0, 400), [
            node("Back", [stretch(), image("pill", NAVY_DARK, 1)]),
            label("Level", "LEVEL 1", 32, stretch((-20, 0)), WHITE, shadow=3),
        ]),
        block("Corner", "Corner", rect((1, 1), (-20, -286), (110, 240), (1, 1)), (200, 0), [
            button("HomeButton", "Corner/HomeButton", rect((0.5, 1), (0, -46), (92, 92)), [0.45, 0.5, 0.65, 1],
                   None, "icon_home", icon_size=56),
            button("CameraButton", "Corner/CameraButton", rect((0.5, 1), (0, -150), (92, 92)), [0.45, 0.5, 0.65, 1],
                   None, "icon_camera", icon_size=56),
        ]),
        block("Hint", "Hint", rect((0.5, 0), (0, 300), (520, 200), (0.5, 0)), (0, -60), [
            node("Hand", [rect((0.5, 1), (0, 0), (110, 110), (0.5, 1)), image("icon_hand", WHITE, preserve=True)]),
            label("Text", "SLIDE TO STEER", 44, rect((0, 0), (0, 10), (0, 60), (0.5, 0), (1, 0)), GOLD, shadow=4),
        ]),
        blocker(),
    ])


def center_icon(n, size):
    for k in n["children"]:
        if k["name"] == "Icon":
            k["components"][0] = rect((0.5, 0.5), (0, 3), (size, size))
    return n


def lose_popup():
    has_gauge = os.path.exists(os.path.join(TEMPLATES, "hud", "kill_gauge.json"))
    w = "Window"
    buttons = w + "/Buttons"
    gauge = [{"template": "ui/hud/kill_gauge", "name": "KillGauge"}] if has_gauge else []
    popup = {"type": "LosePopup", "m_blockClickGO": ref("BlockClick"), "m_fadeGroup": ref(""),
             "m_windowMove": ref(w), "m_btnContainerMove": ref(buttons),
             "m_retryRVBtn": ref(buttons + "/LosePopup_RetryRV"), "m_retryFakeRVBtn": ref(buttons + "/LosePopup_RetryFree"),
             "m_reviveRVBtn": ref(buttons + "/LosePopup_ReviveRV"),
             "m_reviveFakeRVBtn": ref(buttons + "/LosePopup_ReviveFree"),
             "m_skipRVBtn": ref(buttons + "/LosePopup_SkipRV"), "m_skipFakeRVBtn": ref(buttons + "/LosePopup_SkipFree"),
             "m_noThanksBtn": ref(buttons + "/LosePopup_NoThanks"), "m_nextBtn": ref(buttons + "/LosePopup_Next"),
             "m_titleText": ref(w + "/Title/Label"), "m_useReviveNotRetry": False, "m_showOnlyNextBtn": False,
             "m_showDuration": 0.35, "m_hideDuration": 0.3}
    if has_gauge:
        popup["m_killGauge"] = ref(w + "/GaugeSlot/KillGauge")

    def video(name, txt, icon="icon_video", color=PINK, ad=True):
        b = button(name, buttons + "/" + name, rect((0.5, 1), (0, -60), (440, 120)), color, txt, icon, font=50,
                   ad=ad, bounce=True, shine=True, icon_size=70)
        return b
    free = lambda name, txt: video(name, txt, "icon_video", PINK, False)
    kids = [
        video("LosePopup_RetryRV", "RETRY"), free("LosePopup_RetryFree", "RETRY"),
        video("LosePopup_ReviveRV", "REVIVE"), free("LosePopup_ReviveFree", "REVIVE"),
        video("LosePopup_SkipRV", "SKIP"), free("LosePopup_SkipFree", "SKIP"),
        button("LosePopup_Next", buttons + "/LosePopup_Next", rect((0.5, 1), (0, -60), (440, 120)), GREEN, "NEXT",
               "icon_play", font=56, bounce=True, shine=True, icon_size=64),
        node("LosePopup_NoThanks", [rect((0.5, 1), (0, -170), (300, 64)),
                                    {"type": "PushButton", "m_targetGraphic": ref(buttons + "/LosePopup_NoThanks/Hit"),
                                     "m_texts": [ref(buttons + "/LosePopup_NoThanks/Label")], "m_bounceOnClick": True,
                                     "m_pressedColor": [0.8, 0.8, 0.8, 1]}],
             [node("Hit", [stretch(), image("", CLEAR, raycast=True)]),
              node("Label", [stretch(), text("No thanks", 34, [1, 1, 1, 0.75], 4)])]),
    ]
    return node("LosePopup", [stretch(), {"type": "CanvasGroup"}, popup], [
        node("Backdrop", [stretch(), image("", [0.02, 0.02, 0.08, 0.72], raycast=True)]),
        node("Rays", [rect((0.5, 0.5), (0, 240), (760, 760)), image("rays", [1, 0.4, 0.35, 0.22])]),
        block(w, w, rect((0.5, 0.5), (0, 30), (620, 760)), (0, -500), panel_back(color=NAVY) + [
            node("Ribbon", [rect((0.5, 1), (0, 40), (520, 110), (0.5, 1)), image("button", [0.92, 0.22, 0.3, 1], 1)]),
            label("Title", "WRECKED!", 66, rect((0.5, 1), (0, 36), (500, 110), (0.5, 1)), WHITE, shadow=0),
            node("GaugeSlot", [rect((0.5, 1), (0, -90), (560, 300), (0.5, 1))], gauge or [
                node("Skull", [rect((0.5, 0.5), (0, 0), (140, 140)), image("icon_skull", WHITE, preserve=True)])]),
            block("Buttons", buttons, rect((0.5, 0), (0, 30), (560, 260), (0.5, 0)), (0, -80), kids),
        ]),
        blocker(),
    ])


def win_panel():
    w = "Window"
    btns = w + "/Buttons"
    summary = w + "/Summary"
    zones = [("x2", 2, [0.3, 0.6, 1, 1]), ("x3", 3, [0.3, 0.8, 0.4, 1]), ("x5", 5, [1, 0.75, 0.15, 1]),
             ("x3", 3, [0.3, 0.8, 0.4, 1]), ("x2", 2, [0.3, 0.6, 1, 1])]
    bar = btns + "/Needle"

    def row(i, name, icon, sprite_color=WHITE):
        y = -70 - i * 64
        base = summary + "/" + name
        return node(name, [rect((0, 1), (0, y), (0, 56), (0.5, 1), (1, 1))], [
            node("Icon", [rect((0, 0.5), (30, 0), (48, 48), (0, 0.5)), image(icon, sprite_color, preserve=True)]),
            node("Count", [stretch((-200, 0), (-10, 0)), text("0", 38, WHITE, 3)]),
            node("Money", [rect((1, 0.5), (-30, 0), (200, 56), (1, 0.5)), text("$0", 38, GOLD, 5)]),
        ])
    needle = node("Needle", [rect((0.5, 1), (0, -20), (540, 110), (0.5, 1)),
                             {"type": "RewardGaugeMultiplier",
                              "m_rewardPushBtnArray": [ref(btns + "/WinPanel_MultiplyRV"), ref(btns + "/WinPanel_MultiplyFree")],
                              "m_cursorRectTfm": ref(bar + "/Cursor"), "m_startRot": [0, 0, 18],
                              "m_xLocalPoses": [-236, 236], "m_yLocalPoses": [-2, 8],
                              "m_multiplierTextRectArray": [ref(bar + "/Zones/Zone%d/Text" % i) for i in range(5)],
                              "m_ratioStepValuesArray": [0.2, 0.4, 0.6, 0.8], "m_multiplierValueArray": [2, 3, 5, 3, 2],
                              "m_blackVeilGO": ref(bar + "/Veil")}], [
        node("Back", [rect((0.5, 0), (0, 0), (540, 74), (0.5, 0)), image("pill", NAVY_DARK, 1)]),
        node("Zones", [rect((0.5, 0), (0, 6), (500, 62), (0.5, 0))], [
            node("Zone%d" % i, [rect((0, 0.5), (50 + i * 100, 0), (96, 58)), image("pill", c, 1)],
                 [label("Text", t, 36, stretch(), WHITE, shadow=3)]) for i, (t, _, c) in enumerate(zones)]),
        node("Veil", [rect((0.5, 0), (0, 0), (540, 74), (0.5, 0)), image("pill", [0, 0, 0, 0.5], 1)], active=False),
        node("InnerVeil", [rect((0.5, 0), (0, 6), (500, 30), (0.5, 0)), {"type": "CanvasGroup"},
                           image("pill", [0, 0, 0, 0.16], 1)]),
        node("Cursor", [rect((0.5, 0), (-236, -2), (54, 54), (0.5, 0)), image("needle", WHITE, preserve=True)]),
    ])
    for z in needle["children"][1]["children"]:
        z["components"][0]["m_pivot"] = [0.5, 0.5]
    # The cursor rides above the bar.
    needle["children"][4]["components"][0]["m_anchoredPosition"] = [-236, 64]
    needle["components"][1]["m_yLocalPoses"] = [64, 76]
    buttons = [
        needle,
        button("WinPanel_MultiplyRV", btns + "/WinPanel_MultiplyRV", rect((0.5, 1), (0, -200), (440, 124)), PINK, "0",
               "icon_video", font=56, ad=True, bounce=True, shine=True, icon_size=72),
        button("WinPanel_MultiplyFree", btns + "/WinPanel_MultiplyFree", rect((0.5, 1), (0, -200), (440, 124)), PINK,
               "0", "icon_video", font=56, bounce=True, shine=True, icon_size=72),
        button("WinPanel_Collect", btns + "/WinPanel_Collect", rect((0.5, 1), (0, -200), (440, 124)), GREEN, "0",
               "icon_coin", font=56, bounce=True, shine=True, icon_size=72),
        node("WinPanel_NoThanks", [rect((0.5, 1), (0, -310), (300, 64)),
                                   {"type": "PushButton", "m_targetGraphic": ref(btns + "/WinPanel_NoThanks/Hit"),
                                    "m_texts": [ref(btns + "/WinPanel_NoThanks/Label")], "m_bounceOnClick": True,
                                    "m_pressedColor": [0.8, 0.8, 0.8, 1]}],
             [node("Hit", [stretch(), image("", CLEAR, raycast=True)]),
              node("Label", [stretch(), text("No thanks", 34, [1, 1, 1, 0.75], 4)])], active=False),
    ]
    gauge = w + "/Gauge"
    return node("WinPanel", [stretch(), {
        "type": "WinPanel", "m_blockClickGO": ref("BlockClick"), "m_windowMove": ref(w), "m_levelText": ref(w + "/Level"), "m_titleText": ref(w + "/Title/Label"),
        "m_currencyGainCounterDisplay": ref(w + "/Money"), "m_itemUnlockGaugeMoveAndFade": ref(gauge),
        "m_itemUnlockManager": ref(gauge + "/Bar"), "m_useWinPanelUnlockList": True, "m_itemGaugeShowDelay": 0.4,
        "m_itemGaugeUpdateDelay": 0.5, "m_itemGaugeHideOnFinish": True, "m_btnContainerShowDelay": 0.8,
        "m_btnContainerMove": ref(btns), "m_showSimpleCollectOnly": False, "m_normalCollectBtn": ref(btns + "/WinPanel_Collect"),
        "m_RVMultiplyCollectBtn": ref(btns + "/WinPanel_MultiplyRV"),
        "m_FakeRVMultiplyCollectBtn": ref(btns + "/WinPanel_MultiplyFree"), "m_RVMultiplierManager": ref(btns + "/Needle"),
        "m_RVMultiplierInnerBlackVeilArray": [ref(btns + "/Needle/InnerVeil")], "m_noThanksBtn": ref(btns + "/WinPanel_NoThanks"),
        "m_summary": ref(summary)}], [
        node("Backdrop", [stretch(), image("gradient", [0.04, 0.06, 0.2, 0.85], raycast=True)]),
        block(w, w, stretch(), (0, -200), [
            node("Rays", [rect((0.5, 1), (0, -120), (760, 760)), image("rays", [1, 0.85, 0.35, 0.3])]),
            node("Ribbon", [rect((0.5, 1), (0, -150), (560, 120), (0.5, 1)), image("button", [0.2, 0.72, 0.35, 1], 1)]),
            label("Title", "LEVEL COMPLETE!", 54, rect((0.5, 1), (0, -154), (540, 110), (0.5, 1)), WHITE, shadow=0),
            node("Level", [rect((0.5, 1), (0, -270), (400, 50), (0.5, 1)), text("LEVEL 1", 34, [1, 1, 1, 0.8], 4)]),
            node("Money", [rect((0.5, 1), (0, -320), (420, 110), (0.5, 1)), {"type": "CanvasGroup"},
                           {"type": "CurrencyCounter", "m_counterTextArray": [ref(w + "/Money/Amount")],
                            "m_iconRect": ref(w + "/Money/Coin"), "m_canvasGroup": ref(w + "/Money"),
                            "m_useFade": True, "useEngineeringNotation": False}], [
                node("Back", [stretch(), image("pill", NAVY_DARK, 1)]),
                node("Coin", [rect((0, 0.5), (16, 0), (88, 88), (0, 0.5)), image("icon_coin", WHITE, preserve=True)]),
                node("Amount", [stretch((-130, 0), (40, 2)), text("0", 70, GOLD, 4)]),
            ]),
            block("Summary", summary, rect((0.5, 1), (0, -450), (560, 330), (0.5, 1)), (-700, 0),
                  panel_back(color=NAVY) + [
                      label("Head", "YOUR RUN", 32, rect((0, 1), (0, -8), (0, 50), (0.5, 1), (1, 1)), GOLD, shadow=2),
                      row(0, "Kills", "icon_skull"), row(1, "Cars", "icon_car"), row(2, "Pickups", "icon_coin"),
                      node("Line", [rect((0, 1), (0, -262), (-60, 3), (0.5, 1), (1, 1)), image("", [1, 1, 1, 0.25])]),
                      node("TotalLabel", [rect((0, 1), (40, -272), (200, 50), (0, 1)), text("TOTAL", 38, WHITE, 3)]),
                      node("Total", [rect((1, 1), (-30, -272), (260, 50), (1, 1)), text("$0", 44, GOLD, 5)]),
                  ], extra=[{"type": "WinSummary", "m_killsText": ref(summary + "/Kills/Count"),
                             "m_killsMoneyText": ref(summary + "/Kills/Money"),
                             "m_carText": ref(summary + "/Cars/Count"), "m_carMoneyText": ref(summary + "/Cars/Money"),
                             "m_grabText": ref(summary + "/Pickups/Count"),
                             "m_grabMoneyText": ref(summary + "/Pickups/Money"), "m_totalText": ref(summary + "/Total"),
                             "m_block": ref(summary)}]),
            block("Gauge", gauge, rect((0.5, 1), (0, -470), (560, 260), (0.5, 1)), (700, 0), panel_back(color=NAVY) + [
                label("Head", "NEW ITEM", 32, rect((0, 1), (0, -8), (0, 50), (0.5, 1), (1, 1)), GOLD, shadow=2),
                node("Rays", [rect((0, 0.5), (100, -20), (190, 190)), image("rays", [1, 0.9, 0.5, 0.5])]),
                node("Item", [rect((0, 0.5), (100, -20), (130, 130)), image("car_monster", WHITE, preserve=True)]),
                node("Bar", [rect((0, 0.5), (200, -20), (330, 60), (0, 0.5)),
                             {"type": "ItemUnlockGauge", "m_gaugeTimer": 1.0, "m_parentRectTfm": ref(gauge),
                              "m_gaugeRectTfm": ref(gauge + "/Bar/Cover"), "m_gaugeWidth": 320,
                              "m_innerGaugeRawImg": ref(gauge + "/Bar/Glow"),
                              "m_completionPercentTxt": ref(gauge + "/Bar/Percent"),
                              "m_perviewImg": ref(gauge + "/Item"),
                              "m_notCompleteGOArray": [ref(gauge + "/Bar/Lock")],
                              "m_completedGOArray": [ref(gauge + "/Bar/Done")]}], [
                    node("Back", [stretch(), image("pill", [0.03, 0.04, 0.1, 1], 1)]),
                    node("Fill", [stretch((-10, -10)), image("pill", [1, 0.75, 0.15, 1], 1)]),
                    node("Cover", [rect((1, 0.5), (-5, 0), (320, 50), (1, 0.5)), image("pill", [0.12, 0.14, 0.26, 1], 1)]),
                    node("Glow", [stretch((-10, -10)), image("glow", [1, 1, 0.8, 0])]),
                    node("Percent", [stretch(), text("0%", 34, WHITE, 4)]),
                    node("Lock", [rect((1, 0.5), (20, 0), (50, 50)), image("icon_lock", WHITE, preserve=True)]),
                    node("Done", [rect((1, 0.5), (20, 0), (50, 50)), image("icon_check", GREEN, preserve=True)],
                         active=False),
                ]),
            ]),
            block("Buttons", btns, rect((0.5, 0), (0, 30), (600, 400), (0.5, 0)), (0, -500), buttons),
        ]),
        blocker(),
    ])


def item_unlock_popup():
    body = "Body"
    n = "ItemUnlockPopup_ShopType_"
    return node("ItemUnlockPopup", [stretch(), {
        "type": "ItemUnlockPopup", "m_blockClickGO": ref("BlockClick"), "m_modalImg": ref("Modal"),
        "m_mainContainerRectTfm": ref(body), "m_classicTitleGO": ref(body + "/Title"),
        "m_oneTimeOfferTitleGO": ref(body + "/OfferTitle"), "m_icon": ref(body + "/Icon"),
        "m_softCurrencyContainer": ref(body + "/Gift"), "m_softCounter": ref(body + "/Gift/Counter"),
        "m_autoEquipBtn": ref(body + "/Equip/" + n + "autoEquipBtn"), "m_tickAutoEquipGO": ref(body + "/Equip/" + n + "autoEquipBtn/Box/Tick"),
        "m_claimRVBtn": ref(body + "/" + n + "ClaimBtn_RV"), "m_simpleClaimBtn": ref(body + "/" + n + "SimpleClaimBtn"),
        "m_loseItBtn": ref(body + "/Decline/" + n + "NoThanksBtn"), "m_AutoEquipContainer": ref(body + "/Equip"),
        "m_loseItContainer": ref(body + "/Decline"), "m_modalColor": [0.01, 0.02, 0.08, 0.78],
        "m_modalClearColor": [0.01, 0.02, 0.08, 0], "m_showDuration": 0.35, "m_hideDuration": 0.25}], [
        node("Modal", [stretch(), image("", [0.01, 0.02, 0.08, 0], raycast=True)]),
        node(body, [rect((0.5, 0.5), (0, 40), (600, 760))], panel_back(color=NAVY) + [
            node("Ribbon", [rect((0.5, 1), (0, 40), (520, 110), (0.5, 1)), image("button", [0.98, 0.62, 0.12, 1], 1)]),
            label("Title", "NEW ITEM!", 60, rect((0.5, 1), (0, 36), (500, 110), (0.5, 1)), WHITE, shadow=5),
            label("OfferTitle", "DAILY GIFT!", 60, rect((0.5, 1), (0, 36), (500, 110), (0.5, 1)), WHITE, shadow=5),
            node("Rays", [rect((0.5, 1), (0, -260), (460, 460)), image("rays", [1, 0.9, 0.45, 0.45])]),
            node("Icon", [rect((0.5, 1), (0, -260), (280, 280)), image("car_taxi", WHITE, preserve=True)]),
            node("Gift", [rect((0.5, 1), (0, -260), (420, 260))], [
                node("Coins", [rect((0.5, 1), (0, 0), (180, 180), (0.5, 1)), image("icon_coin", WHITE, preserve=True)]),
                node("Counter", [rect((0.5, 0), (0, 0), (400, 80), (0.5, 0)),
                                 {"type": "CurrencyCounter", "m_counterTextArray": [ref(body + "/Gift/Counter/Amount")],
                                  "useEngineeringNotation": False}],
                     [node("Amount", [stretch(), text("500", 64, GOLD, 4)])]),
            ], active=False),
            node("Equip", [rect((0.5, 0), (0, 250), (400, 60))], [
                node(n + "autoEquipBtn", [rect((0.5, 0.5), (0, 0), (360, 60)),
                                          {"type": "PushButton", "m_targetGraphic": ref(body + "/Equip/" + n + "autoEquipBtn/Hit"),
                                           "m_bounceOnClick": True}], [
                    node("Hit", [stretch(), image("", CLEAR, raycast=True)]),
                    node("Box", [rect((0, 0.5), (30, 0), (50, 50)), image("panel", [1, 1, 1, 0.9], 1)],
                         [node("Tick", [stretch((-8, -8)), image("icon_check", GREEN, preserve=True)])]),
                    node("Label", [stretch((-80, 0), (40, 0)), text("Equip now", 36, WHITE, 3)]),
                ])]),
            button(n + "ClaimBtn_RV", body + "/" + n + "ClaimBtn_RV", rect((0.5, 0), (0, 140), (420, 120)), PINK,
                   "CLAIM", "icon_video", font=56, ad=True, bounce=True, shine=True, icon_size=72),
            button(n + "SimpleClaimBtn", body + "/" + n + "SimpleClaimBtn", rect((0.5, 0), (0, 140), (420, 120)),
                   GREEN, "CLAIM", None, font=60, bounce=True, shine=True),
            node("Decline", [rect((0.5, 0), (0, 50), (300, 64))], [
                node(n + "NoThanksBtn", [stretch(), {"type": "PushButton",
                                                     "m_targetGraphic": ref(body + "/Decline/" + n + "NoThanksBtn/Hit"),
                                                     "m_texts": [ref(body + "/Decline/" + n + "NoThanksBtn/Label")],
                                                     "m_bounceOnClick": True}], [
                    node("Hit", [stretch(), image("", CLEAR, raycast=True)]),
                    node("Label", [stretch(), text("No thanks", 34, [1, 1, 1, 0.75], 4)])], active=False)]),
        ]),
        blocker(),
    ])


def write(name, tree):
    with open(os.path.join(TEMPLATES, name + ".json"), "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def nest_in_main_ui():
    path = os.path.join(TEMPLATES, "main_ui.json")
    with open(path) as f:
        ui = json.load(f)
    # The progression screens (shop, chest room, bonus cards; settings and rating) are
    # tools/uigen/build_meta_screens.py's.
    panels = [("MainPanel", "ui/main_panel"), ("GamePanel", "ui/game_panel"), ("WinPanel", "ui/win_panel"),
              ("ShopPanel", "ui/shop_panel"), ("ChestRoomPanel", "ui/chest_room"), ("BonusCardsPanel", "ui/bonus_cards")]
    popups_ = [("LosePopup", "ui/lose_popup"), ("ItemUnlockPopup", "ui/item_unlock_popup"),
               ("SettingsPopup", "ui/settings_popup"), ("RatingPopup", "ui/rating_popup")]
    order = panels + popups_
    names = {n for n, _ in order}
    kept = [c for c in ui["children"] if c.get("name") not in names]
    nested = [{"template": t, "name": n} for n, t in order]
    # The screens draw below the top canvases and popups that follow them.
    ui["children"] = nested[:len(panels)] + kept[:1] + nested[len(panels):] + kept[1:]
    for c in ui["components"]:
        if c["type"] == "MainSceneUIManager":
            c["m_panels"] = [ref(n) for n, _ in panels]
            popups = [p for p in c["m_popups"] if p["ref"] not in names]
            c["m_popups"] = popups + [ref(n) for n, _ in popups_]
    with open(path, "w") as f:
        json.dump(ui, f, indent=1)
        f.write("\n")


def main():
    write("main_panel", main_panel())
    write("game_panel", game_panel())
    write("lose_popup", lose_popup())
    write("win_panel", win_panel())
    write("item_unlock_popup", item_unlock_popup())
    nest_in_main_ui()


if __name__ == "__main__":
    main()
