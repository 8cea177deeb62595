"""Building blocks of the screen templates: rect transforms, images, texts with a drop
shadow, buttons in the house style (shadow, body, shine, icon, label), pills and cards.
Paths given to ref() are relative to the template's root, as the template loader resolves
them."""

NAVY = [0.1, 0.13, 0.3, 0.94]
NAVY_DARK = [0.05, 0.07, 0.17, 0.9]
INK = [0.05, 0.07, 0.15, 0.55]
WHITE = [1, 1, 1, 1]
GOLD = [1, 0.82, 0.22, 1]
GREEN = [0.2, 0.78, 0.36, 1]
BLUE = [0.22, 0.55, 0.98, 1]
PINK = [0.95, 0.3, 0.55, 1]
ORANGE = [1, 0.55, 0.12, 1]
GREY = [0.55, 0.58, 0.66, 1]
CLEAR = [0, 0, 0, 0]


def ref(path):
    return {"ref": path}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, amax=None):
    return {"type": "RectTransform", "m_anchorMin": list(anchor), "m_anchorMax": list(amax or anchor),
            "m_pivot": list(pivot or (0.5, 0.5)), "m_anchoredPosition": list(pos), "m_sizeDelta": list(size)}


def stretch(inset=(0, 0), pos=(0, 0)):
    return rect((0, 0), pos, inset, (0.5, 0.5), (1, 1))


def image(sprite="", color=WHITE, kind=0, raycast=False, preserve=False, **extra):
    c = {"type": "Image", "m_sprite": sprite, "m_color": list(color), "m_type": kind, "m_raycastTarget": raycast}
    if preserve:
        c["m_preserveAspect"] = True
    c.update(extra)
    return c


def text(value, size, color=WHITE, align=4, auto=False, wrap=False):
    c = {"type": "Text", "m_text": value, "m_fontSize": size, "m_color": list(color), "m_alignment": align}
    if auto:
        c.update({"m_autoSize": True, "m_minSize": 16, "m_maxSize": size})
    if wrap:
        c["m_wrap"] = True
    return c


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def label(name, value, size, rt, color=WHITE, align=4, shadow=4, auto=False):
    """A text with a soft drop shadow; its 'Label' child is the text to drive."""
    kids = [node("Label", [stretch(), text(value, size, color, align, auto)])]
    if shadow:
        kids.insert(0, node("Shadow", [stretch(pos=(0, -shadow)), text(value, size, INK, align, auto)]))
    return node(name, [rt], kids)


def mover(path, offset, duration=0.45, ease=None):
    c = {"type": "MoveAndFadeRectTransform", "m_canvasGroup": ref(path), "m_rectTfm": ref(path),
         "m_HideOffset": list(offset), "m_duration": duration}
    if ease is not None:
        c["m_easeType"] = ease
    return c


def block(name, path, rt, offset, children, duration=0.45, active=True, extra=None):
    """An animated container: it slides by `offset` and fades when hidden."""
    comps = [rt, {"type": "CanvasGroup"}, mover(path, offset, duration)] + (extra or [])
    return node(name, comps, children, active)


def panel_back(name="Back", color=NAVY, inset=(0, 0), shadow=True):
    out = []
    if shadow:
        out.append(node("Shadow", [stretch((22, 22), (0, -10)), image("shadow", [0, 0, 0, 0.5], 1)]))
    out.append(node(name, [stretch(inset), image("panel", color, 1)]))
    return out


def button(name, path, rt, color, value="", icon=None, icon_color=WHITE, font=46, ad=False, bounce=False,
           shine=False, extra=None, children=None, badge=False, icon_size=70, icon_left=True, label_color=WHITE,
           active=True, text_offset=None):
    """A house-style button. `path` is the button's own path (for its refs)."""
    kids = [node("Shadow", [stretch((18, 18), (0, -9)), image("shadow", [0, 0, 0, 0.45], 1)]),
            node("Body", [stretch(), image("button", color, 1, raycast=True), {"type": "RectMask"}],
                 [node("Shine", [rect((0, 0), (-60, 0), (110, 0), None, (0, 1)), image("shine", [1, 1, 1, 0.9])])]
                 if shine else None)]
    comp = {"type": "PushButton", "m_targetGraphic": ref(path + "/Body"), "m_animationTransform": ref(path),
            "m_pressedColor": [0.85, 0.85, 0.85, 1], "m_disabledColor": [0.55, 0.55, 0.55, 1],
            "m_bounceOnClick": True}
    if value is not None:
        tx = 0
        if icon and icon_left:
            tx = icon_size * 0.5 + 6
        elif icon:
            tx = -(icon_size * 0.5 + 6)
        if text_offset is not None:
            tx = text_offset
        kids.append(node("Label", [stretch((-(icon_size + 40) if icon else -24, -14), (tx, 3)),
                                   text(value, font, label_color, 4, auto=True)]))
        comp["m_texts"] = [ref(path + "/Label")]
    if icon:
        ix = 26 if icon_left else -26
        anchor = (0, 0.5) if icon_left else (1, 0.5)
        kids.append(node("Icon", [rect(anchor, (ix, 3), (icon_size, icon_size), (0 if icon_left else 1, 0.5)),
                                  image(icon, icon_color, preserve=True)]))
        comp["m_icons"] = [ref(path + "/Icon")]
    if shine:
        comp["m_isShining"] = True
        comp["m_shineImage"] = ref(path + "/Body/Shine")
    if bounce:
        comp["m_isBouncing"] = True
    if ad:
        comp["m_adButton"] = True
        kids.append(node("Veil", [stretch(), image("button", [0.1, 0.1, 0.15, 0.55], 1)], active=False))
        comp["m_blackVeilGameObject"] = ref(path + "/Veil")
    if badge:
        kids.append(node("Badge", [rect((1, 1), (-6, -6), (54, 54)), image("badge", WHITE, preserve=True)],
                         [node("Text", [stretch(), text("!", 34, WHITE, 4)])], active=False))
        comp["m_useNotification"] = True
        comp["m_notificationParent"] = ref(path + "/Badge")
        comp["m_notificationText"] = ref(path + "/Badge/Text")
    if extra:
        comp.update(extra)
    return node(name, [rt, comp], kids + (children or []), active)


def blocker(name="BlockClick"):
    return node(name, [stretch(), image("", CLEAR, raycast=True)])
