#!/usr/bin/env python3
"""Writes the progression screens' templates (shop, its item and tab buttons and page dot,
chest room, bonus cards, settings and rating popups) under data/templates/ui/, the shop's
preview rig under data/templates/shop/, and the unlockable content (car skins, wheel sets,
trail effects) under data/templates/skins/, from the palette in skins.py.
Run by hand when the layout or the content changes:  python3 tools/uigen/build_meta_screens.py"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from meta_kit import N, R, label, button, blocker, mover  # noqa: E402
import skins  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TEMPLATES = os.path.join(ROOT, "data", "templates")

NAVY = (0.07, 0.08, 0.2, 1)
PANEL = (0.13, 0.15, 0.33, 0.96)
CARD = (0.2, 0.23, 0.46, 1)
GREEN = (0.2, 0.78, 0.36, 1)
BLUE = (0.22, 0.55, 0.98, 1)
PURPLE = (0.58, 0.32, 0.98, 1)
ORANGE = (1.0, 0.58, 0.12, 1)
YELLOW = (1.0, 0.84, 0.2, 1)
GREY = (0.45, 0.48, 0.62, 1)
WHITE = (1, 1, 1, 1)


def write(rel, node_or_tree):
    tree = node_or_tree.tree() if isinstance(node_or_tree, N) else node_or_tree
    path = os.path.join(TEMPLATES, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def backdrop(root, top=(0.16, 0.12, 0.42, 1), bottom=(0.05, 0.06, 0.17, 1)):
    N("Backdrop", root).stretch().img("", bottom)
    N("Glow", root).rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 900)).img("gradient", top)


# --- Shop -------------------------------------------------------------------------------------

def shop_tab_btn():
    root = N("ShopTab").rect(size=(150, 92))
    N("Shadow", root).rect((0, 0), (1, 1), pos=(0, -8), size=(14, 14)).img("shadow", (0, 0, 0, 0.4), sliced=True)
    body = N("Body", root).stretch().img("button", BLUE, sliced=True, raycast=True)
    icon = N("Icon", root).rect(pos=(0, 4), size=(70, 70)).img("tab_cars", WHITE, preserve=True)
    root.add({"type": "PushButton", "m_targetGraphic": body.ref(), "m_animationTransform": root.ref(),
              "m_bounceOnClick": True, "m_pressedColor": [0.85, 0.85, 0.85, 1],
              "m_disabledColor": [1.0, 0.72, 0.25, 1]})
    root.add({"type": "ShopTabBtn", "m_pushBtn": root.ref(), "m_imgArray": [icon.ref()]})
    write("ui/shop_tab_btn", root)


def skin_btn():
    root = N("SkinBtn").rect(size=(118, 118))
    body = N("Body", root).stretch().img("panel", CARD, sliced=True, raycast=True)
    icon = N("Icon", root).rect(size=(96, 96), pos=(0, 2)).img("", WHITE, preserve=True)
    info = N("Info", root).stretch()
    N("Owned", info).rect((1, 0), pivot=(1, 0), pos=(-6, 6), size=(30, 30)).img("check", (0.35, 1, 0.5, 1))
    lock = N("Lock", root).stretch()
    N("Veil", lock).stretch().img("panel", (0.03, 0.04, 0.12, 0.55), sliced=True)
    N("Icon", lock).rect(size=(50, 50)).img("lock", WHITE, preserve=True)
    rv = N("RV", root).stretch()
    N("Veil", rv).stretch().img("panel", (0.2, 0.06, 0.35, 0.45), sliced=True)
    N("Badge", rv).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 4), size=(96, 40)).img("pill", PURPLE, sliced=True)
    N("Icon", rv).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 6), size=(36, 36)).img("icon_video", WHITE, preserve=True)
    trophy = N("Trophy", root).stretch()
    N("Veil", trophy).stretch().img("panel", (0.03, 0.04, 0.12, 0.55), sliced=True)
    N("Icon", trophy).rect(size=(50, 50)).img("trophy", YELLOW, preserve=True)
    mission = N("Mission", root).stretch()
    N("Veil", mission).stretch().img("panel", (0.03, 0.04, 0.12, 0.55), sliced=True)
    N("Icon", mission).rect(size=(50, 50)).img("flag", ORANGE, preserve=True)
    sel = N("Selector", root, active=False).rect((0, 0), (1, 1), size=(12, 12)).img("ring_frame", YELLOW, sliced=True)
    fx = N("UnlockFx", root, active=False).rect(size=(170, 170)).img("burst", (1, 0.92, 0.45, 0.9), preserve=True)
    ps = N("UnlockBurst", root)
    ps.add({"type": "RectTransform"})
    root.add({"type": "PushButton", "m_targetGraphic": body.ref(), "m_animationTransform": root.ref(),
              "m_icons": [icon.ref()], "m_bounceOnClick": True, "m_pressedColor": [0.85, 0.85, 0.85, 1],
              "m_disabledColor": [0.8, 0.8, 0.85, 1]})
    root.add({"type": "SkinBtn", "m_pushBtn": root.ref(), "rectTransform": root.ref(), "m_selector": sel.ref(),
              "m_rvCache": rv.ref(), "m_trophyCache": trophy.ref(), "m_infoContainer": info.ref(),
              "m_lockContainer": lock.ref(), "m_missionContainer": mission.ref(), "m_unlockFx": fx.ref()})
    write("ui/skin_btn", root)


def big_skin_btn():
    # The rewarded-video row uses the same button, shown larger by its parent's layout.
    pass


def page_point():
    root = N("PagePoint").rect(size=(26, 26))
    N("Ring", root).stretch().img("circle", (1, 1, 1, 0.35))
    inner = N("Inner", root).rect(size=(18, 18)).img("circle", YELLOW)
    inner.extra["scale"] = [0, 0, 1]
    root.add({"type": "PagePoint", "m_rectTransform": root.ref(), "m_inner": inner.ref()})
    write("ui/page_point", root)


def shop_panel():
    root = N("ShopPanel").stretch()
    root.active = False
    backdrop(root)
    # Preview: the spotlight and the preview camera's picture.
    top = mover(N("Top", root).rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 130)), (0, 200))
    label(top, "Title", "SHOP", 64, YELLOW, pos=(0, -12), box=(320, 90))
    prev = mover(N("Preview", root).rect((0.5, 1), pivot=(0.5, 1), pos=(0, -118), size=(720, 440)), (0, 0))
    N("Spot", prev).rect(pos=(0, 10), size=(600, 420)).img("circle", (0.5, 0.42, 1.0, 0.22))
    raw = N("PreviewImage", prev).rect(pos=(0, 0), size=(440, 440)).img("rt:shop_preview", WHITE)
    # Tabs.
    tabs = mover(N("Tabs", root).rect((0.5, 1), pivot=(0.5, 1), pos=(0, -560), size=(660, 96)), (-800, 0))
    tabs.add({"type": "LayoutGroup", "m_axis": 0, "m_spacing": 12, "m_childAlignment": 4, "m_controlChildSize": False,
              "m_expandCrossAxis": False})
    soon = N("ComingSoon", tabs, active=False).rect(size=(150, 92)).img("button", GREY, sliced=True)
    N("Label", soon).stretch().txt("SOON", 30, (1, 1, 1, 0.8))
    # Items: the rewarded-video row and the grid with arrows and dots.
    items = mover(N("Items", root).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 150), size=(720, 460)), (800, 0))
    N("Back", items).rect(pos=(0, 0), size=(690, 460)).img("panel", (0.1, 0.11, 0.27, 0.85), sliced=True)
    row = N("RVRow", items).rect((0.5, 1), pivot=(0.5, 1), pos=(0, -14), size=(420, 140))
    row.add({"type": "LayoutGroup", "m_axis": 2, "m_cellSize": [140, 140], "m_gridSpacing": [36, 0], "m_columns": 2,
             "m_childAlignment": 4})
    grid = N("Grid", items).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 54), size=(640, 238))
    grid.add({"type": "LayoutGroup", "m_axis": 2, "m_cellSize": [112, 112], "m_gridSpacing": [14, 14], "m_columns": 5,
              "m_childAlignment": 1})
    left = button(items, "Shop_LeftArrowBtn", ORANGE, icon="arrow", amin=(0, 0.5), pos=(30, -57), size=(64, 96),
                  icon_size=44)
    left.extra["scale"] = [-1, 1, 1]
    right = button(items, "Shop_RightArrowBtn", ORANGE, icon="arrow", amin=(1, 0.5), pos=(-30, -57), size=(64, 96),
                   icon_size=44)
    dots = N("Dots", items).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 16), size=(300, 30))
    dots.add({"type": "LayoutGroup", "m_axis": 0, "m_spacing": 14, "m_childAlignment": 4, "m_controlChildSize": False,
              "m_expandCrossAxis": False})
    dots.add({"type": "PagePointManager", "m_pointPrefab": "ui/page_point"})
    # Buying.
    bottom = mover(N("Bottom", root).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 20), size=(720, 124)), (0, -260))
    home = button(bottom, "Shop_HomeBtn", BLUE, icon="icon_home", pos=(-292, 0), size=(112, 104), icon_size=64)
    buy = button(bottom, "Shop_UnlockRndBtn", GREEN, text="250", icon="icon_coin", pos=(-40, 0), size=(360, 116),
                 text_size=52, shine=True, bounce=True)
    N("Caption", buy).rect((0.5, 1), pivot=(0.5, 0), pos=(0, 2), size=(360, 34)).txt("UNLOCK RANDOM", 28, WHITE)
    free = button(bottom, "Shop_FreeMoneyBtn", PURPLE, text="250", icon="icon_video", pos=(240, 0), size=(200, 104),
                  text_size=44, ad=True)
    N("Coin", free).rect((1, 1), pos=(-14, -10), size=(40, 40)).img("icon_coin", WHITE, preserve=True)
    slide = N("PreviewSlide", root)
    slide.add({"type": "RectTransform"})
    slide.add({"type": "SlideArea", "horizontalOnly": True})
    block = blocker(root)
    root.add({"type": "ShopPanel",
              "m_containerMoveArray": [top.ref(), prev.ref(), tabs.ref(), items.ref(), bottom.ref()],
              "m_blockClickGO": block.ref(), "m_slideAreaPreview": slide.ref(), "m_rawImgTfm": raw.ref(),
              "m_previewRotationSpeed": [0, 28, 0], "m_previewRotSensitivity": 40, "m_autoRotDelay": 2.5,
              "m_previewFxSpawnFrq": 1.2, "m_horizontalLayoutGroup": tabs.ref(), "m_tabBtnParent": tabs.ref(),
              "m_showComingSoonTab": True, "m_comingSoonTab": soon.ref(), "m_shopTabBtnPrefab": "ui/shop_tab_btn",
              "m_pagePointManager": dots.ref(), "m_randomBuyBtn": buy.ref(), "m_freeMoneyRVBtn": free.ref(),
              "m_leftArrowBtn": left.ref(), "m_rightArrowBtn": right.ref(), "m_homeBtn": home.ref(),
              "m_bigSkinBtnLineContainer": row.ref(), "m_RVSkinBtnParent": row.ref(),
              "m_gridSkinBtnParent": grid.ref(), "m_skinBtnPrefab": "ui/skin_btn", "m_btnCountPerPage": 10})
    write("ui/shop_panel", root)


def preview_rig():
    """Far under the city, on the layer only the preview camera films."""
    root = N("ShopPreview", layer="Shop")
    root.extra["position"] = [0, -400, 0]

    def obj(name, parent, pos=(0, 0, 0), rot=None):
        n = N(name, parent, layer="Shop")
        n.extra["position"] = R(pos)
        if rot is not None:
            n.extra["rotation"] = R(rot)
        return n

    def mesh(name, parent, kind, color, size, pos=(0, 0, 0), center=(0, 0, 0), material=None):
        n = obj(name, parent, pos)
        c = {"type": "MeshRenderer", "m_mesh": kind, "m_color": R(color), "m_size": R(size), "m_center": R(center)}
        if material:
            c["m_material"] = material
        n.add(c)
        return n

    car = obj("CarStage", root)
    mesh("Pedestal", car, "cylinder", (0.3, 0.28, 0.66), (4.4, 0.3, 4.4), center=(0, -0.15, 0))
    mesh("Rim", car, "cylinder", (1.0, 0.8, 0.25), (4.6, 0.06, 4.6), center=(0, -0.28, 0), material="Unlit")
    turn = obj("CarTurntable", car, rot=(0, 35, 0))
    carParent = obj("CarParent", turn)
    unused = obj("Unused", root)
    wheel = obj("WheelStage", root, (10, 0, 0))
    mesh("Pedestal", wheel, "cylinder", (0.28, 0.26, 0.6), (2.6, 0.25, 2.6), center=(0, -0.12, 0))
    wheelSpot = obj("WheelSpot", wheel, (0, 0.75, 0))
    fx = obj("FxStage", root, (20, 0, 0))
    mesh("Pedestal", fx, "cylinder", (0.28, 0.26, 0.6), (3.2, 0.25, 3.2), center=(0, -0.12, 0))
    mesh("Core", fx, "sphere", (1.0, 0.85, 0.4), (0.5, 0.5, 0.5), center=(0, 0.5, 0), material="Unlit")
    fxSpot = obj("FxSpot", fx, (0, 0.4, 0))
    cam = obj("PreviewCamera", root, (0, 3.6, -9.2), (19, 0, 0))
    cam.add({"type": "Camera", "m_fieldOfView": 32, "m_nearClip": 0.1, "m_farClip": 60,
             "m_backgroundColor": [0, 0, 0, 0], "m_drawSky": False, "m_order": -10, "m_cullingMask": ["Shop"],
             "m_targetTexture": "rt:shop_preview", "m_targetWidth": 512, "m_targetHeight": 512})
    poses = obj("CameraPoses", root)
    p0 = obj("CarPose", poses, (0, 3.6, -9.2), (19, 0, 0))
    p1 = obj("WheelPose", poses, (10, 1.7, -5.6), (9, 0, 0))
    p2 = obj("FxPose", poses, (20, 2.0, -6.2), (8, 0, 0))
    root.add({"type": "ShopPreviewContainer", "charaPreviewRotTfm": turn.ref(),
              "notOnCharacterItemPreviewParentArray": [unused.ref(), wheelSpot.ref(), fxSpot.ref()],
              "notOnCharacterItemPreviewRotTfmArray": [unused.ref(), wheelSpot.ref(), fxSpot.ref()],
              "previewCameraTfm": cam.ref(), "camTargetTfmArray": [p0.ref(), p1.ref(), p2.ref()],
              "camTweenDuration": 0.5, "m_previewParents": [carParent.ref()]})
    write("shop/preview_rig", root)


# --- Chest room -------------------------------------------------------------------------------

def chest(parent, i):
    c = N("Chest%d" % i, parent).rect(size=(190, 170))
    closed = N("Closed", c).stretch()
    body = N("Body", closed).rect(pos=(0, -6), size=(170, 150)).img("chest_closed", WHITE, preserve=True,
                                                                     raycast=True)
    opened = N("Open", c, active=False).stretch()
    N("Glow", opened).rect(size=(210, 210)).img("burst", (1, 0.85, 0.35, 0.55), preserve=True)
    N("Best", opened, active=False).rect(size=(230, 230)).img("burst", (1, 0.55, 0.95, 0.9), preserve=True)
    N("Chest", opened).rect(pos=(0, -20), size=(170, 130)).img("chest_open", WHITE, preserve=True)
    coins = N("Coins", opened).rect(pos=(0, 34), size=(170, 60))
    coins.txt("100", 44, YELLOW, 4, auto=True)
    skin = N("Skin", opened, active=False).rect(pos=(0, 34), size=(96, 96)).img("", WHITE, preserve=True)
    c.add({"type": "PushButton", "m_targetGraphic": body.ref(), "m_animationTransform": c.ref(),
           "m_bounceOnClick": True, "m_pressedColor": [0.85, 0.85, 0.85, 1], "m_disabledColor": [1, 1, 1, 1]})
    c.add({"type": "ChestBehaviour", "m_button": c.ref(), "m_coinsText": coins.ref(), "m_skinImage": skin.ref(),
           "m_closedGO": closed.ref(), "m_openGO": opened.ref(), "m_bestGlow": {"ref": opened.path + "/Best"}})
    return c


def chest_room():
    root = N("ChestRoomPanel").stretch()
    root.active = False
    backdrop(root, (0.42, 0.16, 0.5, 1), (0.08, 0.04, 0.16, 1))
    label(root, "Title", "CHEST ROOM", 60, YELLOW, amin=(0.5, 1), pos=(0, -168), box=(520, 84))
    best = N("BestReward", root).rect((0.5, 1), pivot=(0.5, 1), pos=(0, -214), size=(460, 150))
    best.add({"type": "CanvasGroup"})
    N("Back", best).stretch().img("panel", (0.2, 0.1, 0.38, 0.95), sliced=True)
    N("Caption", best).rect((0.5, 1), pivot=(0.5, 1), pos=(0, -8), size=(420, 40)).txt("BEST PRIZE", 30, (1, 0.8, 1, 1))
    coinsHolder = N("Coins", best).rect(pos=(0, -16), size=(300, 80))
    N("Icon", coinsHolder).rect((0, 0.5), pos=(50, 0), size=(66, 66)).img("icon_coin", WHITE, preserve=True)
    coinsText = N("Amount", coinsHolder).rect((0, 0), (1, 1), pos=(40, 0), size=(-90, 0))
    coinsText.txt("250", 54, YELLOW, 4)
    skinHolder = N("Skin", best, active=False).rect(pos=(0, -16), size=(100, 100))
    skinImg = N("Icon", skinHolder).stretch().img("", WHITE, preserve=True)
    check = N("Check", best, active=False).rect((1, 0.5), pos=(-50, -10), size=(64, 64)).img("check",
                                                                                            (0.35, 1, 0.5, 1))
    banner = N("ChestBanner", root).rect(pos=(0, -46), size=(680, 580))
    banner.add({"type": "RectMask"})
    N("Back", banner).stretch().img("panel", (0.12, 0.06, 0.24, 0.75), sliced=True)
    grid = N("Grid", banner).rect(size=(640, 550))
    grid.add({"type": "LayoutGroup", "m_axis": 2, "m_cellSize": [190, 170], "m_gridSpacing": [20, 20], "m_columns": 3,
              "m_childAlignment": 4})
    chests = [chest(grid, i) for i in range(9)]
    keys = N("Keys", root).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 190), size=(420, 110))
    keys.add({"type": "CanvasGroup"})
    N("Back", keys).stretch().img("pill", (0.05, 0.03, 0.12, 0.7), sliced=True)
    keyIcons = []
    for k in range(3):
        slot = N("Slot%d" % k, keys).rect(pos=(-120 + 120 * k, 0), size=(84, 84)).img("icon_key", (1, 1, 1, 0.18),
                                                                                       preserve=True)
        key = N("Key%d" % k, keys).rect(pos=(-120 + 120 * k, 0), size=(84, 84)).img("icon_key", WHITE, preserve=True)
        keyIcons.append(key.ref())
        del slot
    btns = N("Buttons", root).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 120), size=(640, 260))
    btns.add({"type": "CanvasGroup"})
    more = button(btns, "ChestRoom_3MoreKeysBtn", PURPLE, text="+3 KEYS", icon="icon_video", pos=(0, 40),
                  size=(460, 130), text_size=56, ad=True, bounce=True, shine=True)
    nothx = N("ChestRoom_NoThanksBtn", btns).rect(pos=(0, -80), size=(340, 70))
    nlab = N("Label", nothx).stretch()
    nlab.txt("NO, THANKS", 34, (1, 1, 1, 0.75))
    nothx.add({"type": "Image", "m_sprite": "", "m_color": [0, 0, 0, 0], "m_raycastTarget": True})
    nothx.add({"type": "PushButton", "m_animationTransform": nothx.ref(), "m_texts": [nlab.ref()]})
    intro = N("IntroKeys", root).rect(pos=(0, 0), size=(600, 300))
    intro.add({"type": "CanvasGroup"})
    introKeys = []
    for k in range(3):
        ik = N("IntroKey%d" % k, intro, active=False).rect(pos=(-180 + 180 * k, 0), size=(170, 170))
        back = N("Back", ik).stretch().img("burst", (1, 0.8, 0.3, 0.7), preserve=True)
        key = N("Key", ik).rect(size=(140, 140)).img("icon_key", WHITE, preserve=True)
        ik.add({"type": "ChestIntroKey", "m_keyImg": key.ref(), "m_backKeyImg": back.ref()})
        introKeys.append(ik.ref())
    block = blocker(root)
    root.add({"type": "ChestRoomPanel", "m_blockClickGO": block.ref(), "m_introKeyCanvasGroup": intro.ref(),
              "m_introKeyArray": introKeys, "m_bestRewardCanvasGroup": best.ref(), "m_bestRewardRectTfm": best.ref(),
              "m_bestRewardCheck": check.ref(), "m_coinsRewardHolder": coinsHolder.ref(),
              "m_coinsRewardText": coinsText.ref(), "m_skinRewardHolder": skinHolder.ref(),
              "m_skinRewardImage": skinImg.ref(), "m_chestBannerRctTfm": banner.ref(),
              "m_chestBehaviours": [c.ref() for c in chests], "m_keyContainerCanvasGroup": keys.ref(),
              "m_keyContainerRectTfm": keys.ref(), "m_keyRectTfmArray": keyIcons,
              "m_btnContainerCanvasGroup": btns.ref(), "m_btnContainerRectTfm": btns.ref(),
              "m_rewardedKeysButton": more.ref(), "m_noThanksBtn": nothx.ref()})
    write("ui/chest_room", root)


# --- Bonus cards ------------------------------------------------------------------------------

def card(parent, i, zoom_parent_path):
    home = N("Card%d" % i, parent).rect(pos=(-225 + 225 * i, 30), size=(200, 290))
    c = N("Card", home).stretch()
    back = N("BonusCard%d_Btn" % i, c).stretch().img("card_back", WHITE, sliced=False, raycast=True)
    N("Mark", back).rect(size=(90, 90)).txt("?", 96, (1, 1, 1, 0.9))
    item = N("ItemFace", c, active=False).stretch()
    N("Back", item).stretch().img("card_front", (0.65, 0.4, 1, 1))
    itemImg = N("Icon", item).rect(pos=(0, 18), size=(150, 150)).img("", WHITE, preserve=True)
    N("Label", item).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 16), size=(180, 50)).txt("NEW ITEM", 32, WHITE)
    small = N("SmallFace", c, active=False).stretch()
    N("Back", small).stretch().img("card_front", (0.3, 0.62, 1, 1))
    N("Icon", small).rect(pos=(0, 30), size=(110, 110)).img("icon_coin", WHITE, preserve=True)
    t1 = N("Value", small).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 22), size=(180, 64))
    t1.txt("+50", 52, WHITE, 4, auto=True)
    big = N("BigFace", c, active=False).stretch()
    N("Back", big).stretch().img("card_front", (1, 0.66, 0.18, 1))
    N("Icon", big).rect(pos=(0, 30), size=(140, 140)).img("coins_pile", WHITE, preserve=True)
    t2 = N("Value", big).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 22), size=(180, 64))
    t2.txt("+500", 52, WHITE, 4, auto=True)
    back.add({"type": "PushButton", "m_targetGraphic": back.ref(), "m_animationTransform": c.ref(),
              "m_bounceOnClick": True, "m_pressedColor": [0.9, 0.9, 0.9, 1]})
    rv = button(home, "BonusCard%d_FreeRVBtn" % i, PURPLE, text="FREE", icon="icon_video", amin=(0.5, 0),
                pos=(0, -70), size=(190, 84), text_size=38, ad=True, active=False)
    home.add({"type": "BonusCard", "m_btnIndex": i, "m_mainCardPushBtn": back.ref(),
              "m_frontFaceGOArray": [item.ref(), small.ref(), big.ref()], "m_itemImg": itemImg.ref(),
              "m_gemValueTxtArray": [t1.ref(), t2.ref()], "m_cardTfm": c.ref(), "m_cardParentRect": home.ref(),
              "m_AnotherCardFreeRVBtn": rv.ref()})
    return home


def bonus_cards():
    root = N("BonusCardsPanel").stretch()
    root.active = False
    backdrop(root, (0.1, 0.32, 0.55, 1), (0.04, 0.07, 0.16, 1))
    label(root, "Title", "BONUS CARDS", 60, YELLOW, amin=(0.5, 1), pos=(0, -168), box=(560, 84))
    label(root, "Hint", "Pick a card!", 36, (1, 1, 1, 0.85), amin=(0.5, 1), pos=(0, -236), box=(500, 50))
    mask = N("Banner", root).rect(pos=(0, 40), size=(720, 520))
    mask.add({"type": "RectMask"})
    N("Back", mask).stretch().img("panel", (0.06, 0.12, 0.28, 0.7), sliced=True)
    cards = [card(mask, i, None) for i in range(3)]
    modal = N("ZoomModal", root, active=False).stretch().img("", (0.02, 0.02, 0.08, 0.78), raycast=True)
    zoom = N("ZoomParent", root).rect(pos=(0, 110), size=(200, 290))
    zbtn = N("ZoomButtons", root, active=False).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 170), size=(600, 240))
    zbtn.add({"type": "CanvasGroup"})
    get = button(zbtn, "BonusCard_GetBtn", GREEN, text="GET", pos=(0, 30), size=(380, 120), text_size=60, shine=True,
                 bounce=True)
    equip = N("BonusCard_AutoEquipBtn", zbtn).rect(pos=(0, -70), size=(330, 60))
    box = N("Box", equip).rect((0, 0.5), pos=(30, 0), size=(50, 50)).img("panel", (1, 1, 1, 0.9), sliced=True,
                                                                        raycast=True)
    tick = N("Tick", box).rect(size=(40, 40)).img("check", (0.2, 0.75, 0.3, 1))
    N("Label", equip).rect((0, 0), (1, 1), pos=(40, 0), size=(-80, 0)).txt("WEAR IT NOW", 32, WHITE)
    equip.add({"type": "PushButton", "m_targetGraphic": box.ref(), "m_animationTransform": equip.ref()})
    cont = button(root, "BonusCard_ContinueBtn", BLUE, text="CONTINUE", amin=(0.5, 0), pos=(0, 80), size=(360, 100),
                  text_size=46, active=False)
    block = blocker(root)
    root.add({"type": "BonusCardsPanel", "m_blockClickGO": block.ref(), "m_bannerMaskRectTfm": mask.ref(),
              "m_bonusCardArray": [c.ref() for c in cards], "m_zoomedCardParent": zoom.ref(),
              "m_zoomModal": modal.ref(), "m_zoomBtnCanvasGroup": zbtn.ref(), "m_zoomBtnContainerRect": zbtn.ref(),
              "m_autoEquipBtn": equip.ref(), "m_autoEquipTickGO": tick.ref(), "m_getBtn": get.ref(),
              "m_continueBtn": cont.ref(), "m_continueBtnText": {"ref": cont.path + "/Label"}})
    write("ui/bonus_cards", root)


# --- Settings and rating ------------------------------------------------------------------------

def popup_frame(root, title, height):
    N("Modal", root).stretch().img("", (0.02, 0.02, 0.08, 0.72), raycast=True)
    body = N("Body", root).rect(size=(620, height))
    N("Shadow", body).rect((0, 0), (1, 1), pos=(0, -12), size=(20, 20)).img("shadow", (0, 0, 0, 0.5), sliced=True)
    N("Back", body).stretch().img("panel", PANEL, sliced=True)
    N("Header", body).rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 110)).img("panel", (0.24, 0.22, 0.55, 1),
                                                                             sliced=True)
    label(body, "Title", title, 52, YELLOW, amin=(0.5, 1), pos=(0, -56), box=(460, 80))
    return body


def settings_popup():
    root = N("SettingsPopup").stretch()
    root.active = False
    body = popup_frame(root, "SETTINGS", 720)
    close = button(body, "Settings_CloseBtn", (0.9, 0.28, 0.3, 1), icon="icon_close", amin=(1, 1), pos=(-20, -20),
                   size=(86, 86), icon_size=46)
    vib = button(body, "Settings_VibrationBtn", BLUE, text="VIBRATIONS: ON", pos=(0, 160), size=(520, 110),
                 text_size=40)
    sw = N("Switch", vib).rect((1, 0.5), pos=(-70, 2), size=(96, 56)).img("switch_on", WHITE, preserve=True)
    N("NameCaption", body).rect(pos=(0, 60), size=(520, 40)).txt("PLAYER NAME", 30, (0.8, 0.85, 1, 1), 3)
    nameBtn = N("Settings_NameBtn", body).rect(pos=(0, -20), size=(520, 100))
    N("Back", nameBtn).stretch().img("panel", (0.06, 0.07, 0.18, 1), sliced=True, raycast=True)
    field = N("NameField", nameBtn).rect((0, 0), (1, 1), pos=(-30, 0), size=(-90, -20))
    ftext = N("Text", field).stretch().txt("PLAYER", 44, WHITE, 3, auto=True, rich=False)
    holder = N("Placeholder", field).stretch().txt("YOUR NAME", 40, (1, 1, 1, 0.35), 3)
    field.add({"type": "Image", "m_sprite": "", "m_color": [0, 0, 0, 0], "m_raycastTarget": False})
    field.add({"type": "InputField", "m_textComponent": ftext.ref(), "m_placeholder": holder.ref(),
               "m_characterLimit": 16})
    pencil = N("Pencil", nameBtn).rect((1, 0.5), pos=(-46, 0), size=(56, 56)).img("pencil", YELLOW, preserve=True,
                                                                                 raycast=True)
    nameBtn.add({"type": "PushButton", "m_targetGraphic": pencil.ref(), "m_animationTransform": nameBtn.ref()})
    edit = N("EditCanvas", body).rect(pos=(0, -92), size=(520, 40))
    edit.add({"type": "CanvasGroup"})
    etext = N("Text", edit).stretch().txt("", 26, (1, 0.85, 0.3, 1), 4, rich=False)
    priv = button(body, "Settings_PrivacyBtn", (0.3, 0.32, 0.55, 1), text="PRIVACY POLICY", icon="shield",
                  pos=(0, -200), size=(520, 100), text_size=38)
    ver = N("Version", body).rect((0.5, 0), pivot=(0.5, 0), pos=(0, 22), size=(400, 36)).txt("v1.0", 26,
                                                                                           (1, 1, 1, 0.5))
    block = blocker(root)
    root.add({"type": "SettingsPopup", "m_blockClickGO": block.ref(), "m_closeButton": close.ref(),
              "m_vibrationBtn": vib.ref(), "m_vibrationText": {"ref": vib.path + "/Label"},
              "m_vibrationImg": sw.ref(), "m_vibrationON": "switch_on", "m_vibrationOFF": "switch_off",
              "m_inputNameBtn": nameBtn.ref(), "m_inputNameField": field.ref(), "m_nameEditCanvas": edit.ref(),
              "m_nameEditCanvasText": etext.ref(), "m_privacyBtn": priv.ref(), "m_versionText": ver.ref()})
    write("ui/settings_popup", root)


def rating_popup():
    root = N("RatingPopup").stretch()
    root.active = False
    body = popup_frame(root, "ENJOYING NUBRA?", 620)
    like = N("Like", body).stretch()
    N("Heart", like).rect(pos=(0, 80), size=(200, 200)).img("heart", (1, 0.3, 0.45, 1), preserve=True)
    yesLike = button(like, "Rating_YesLikeBtn", GREEN, text="YES!", pos=(-140, -170), size=(240, 110), text_size=50)
    noLike = button(like, "Rating_NoLikeBtn", GREY, text="NOT REALLY", pos=(140, -170), size=(240, 110), text_size=34)
    rate = N("Rate", body, active=False).stretch()
    label(rate, "Ask", "Give us 5 stars!", 40, WHITE, pos=(0, 130), box=(520, 60))
    stars = N("Stars", rate).rect(pos=(0, 20), size=(560, 110))
    for s in range(5):
        N("Star%d" % s, stars).rect(pos=(-220 + 110 * s, 0), size=(100, 100)).img("star", YELLOW, preserve=True)
    yesRate = button(rate, "Rating_YesRateBtn", ORANGE, text="RATE", pos=(-140, -170), size=(240, 110), text_size=50)
    noRate = button(rate, "Rating_NoRateBtn", GREY, text="LATER", pos=(140, -170), size=(240, 110), text_size=44)
    block = blocker(root)
    root.add({"type": "RatingPopup", "m_blockClickGO": block.ref(), "m_likeLayout": like.ref(),
              "m_yesLikeButton": yesLike.ref(), "m_noLikeButton": noLike.ref(), "m_rateLayout": rate.ref(),
              "m_yesRateButton": yesRate.ref(), "m_noRateButton": noRate.ref(), "m_topLayout": stars.ref()})
    write("ui/rating_popup", root)


def main():
    shop_tab_btn()
    skin_btn()
    page_point()
    shop_panel()
    preview_rig()
    chest_room()
    bonus_cards()
    settings_popup()
    rating_popup()
    n = skins.write_all(TEMPLATES, os.path.join(ROOT, "data"))
    print("wrote the progression screens, the preview rig and %d content templates" % n)


if __name__ == "__main__":
    main()
