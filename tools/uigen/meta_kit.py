"""Small builders for UI templates: rect transforms, images, texts, buttons, with {"ref": path}
references computed from the tree (paths are relative to the template root)."""


def R(v):
    return [round(float(x), 4) for x in v]


class N:
    """One object of a template; `path` is its reference path from the template root."""

    def __init__(self, name, parent=None, active=True, layer=None):
        self.name = name
        self.parent = parent
        self.path = name if parent is None or parent.path == "" else parent.path + "/" + name
        if parent is None:
            self.path = ""
        self.comps = []
        self.children = []
        self.active = active
        self.layer = layer
        self.extra = {}
        if parent is not None:
            parent.children.append(self)

    def ref(self):
        return {"ref": self.path}

    def add(self, comp):
        self.comps.append(comp)
        return self

    def rect(self, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
        amax = amin if amax is None else amax
        return self.add({"type": "RectTransform", "m_anchorMin": R(amin), "m_anchorMax": R(amax), "m_pivot": R(pivot),
                         "m_anchoredPosition": R(pos), "m_sizeDelta": R(size)})

    def stretch(self, inset=0):
        return self.rect((0, 0), (1, 1), size=(-2 * inset, -2 * inset))

    def img(self, sprite="", color=(1, 1, 1, 1), sliced=False, raycast=False, preserve=False):
        c = {"type": "Image", "m_sprite": sprite, "m_color": R(color), "m_type": 1 if sliced else 0,
             "m_raycastTarget": raycast}
        if preserve:
            c["m_preserveAspect"] = True
        return self.add(c)

    def txt(self, text, size=40, color=(1, 1, 1, 1), align=4, auto=False, rich=True, min_size=16):
        c = {"type": "Text", "m_text": text, "m_fontSize": size, "m_color": R(color), "m_alignment": align}
        if auto:
            c.update({"m_autoSize": True, "m_minSize": min_size, "m_maxSize": size})
        if not rich:
            c["m_richText"] = False
        return self.add(c)

    def tree(self):
        o = {"name": self.name}
        if self.layer is not None:
            o["layer"] = self.layer
        if not self.active:
            o["active"] = False
        o.update(self.extra)
        if self.comps:
            o["components"] = self.comps
        if self.children:
            o["children"] = [c.tree() for c in self.children]
        return o


def label(parent, name, text, size=40, color=(1, 1, 1, 1), pos=(0, 0), box=(300, 60), amin=(0.5, 0.5), align=4,
          auto=True, shadow=True):
    if shadow:
        s = N(name + "Shadow", parent).rect(amin, pos=(pos[0] + 2, pos[1] - 4), size=box)
        s.txt(text, size, (0.02, 0.03, 0.12, 0.55), align, auto)
    n = N(name, parent).rect(amin, pos=pos, size=box)
    n.txt(text, size, color, align, auto)
    return n


def button(parent, name, color, text=None, icon=None, pos=(0, 0), size=(300, 110), amin=(0.5, 0.5), text_size=44,
           bounce=False, shine=False, ad=False, icon_size=None, icon_left=True, sprite="button", extra=None,
           active=True):
    """A push button: shadow, coloured body, optional icon and label. Returns the node."""
    b = N(name, parent, active=active).rect(amin, pos=pos, size=size)
    N("Shadow", b).rect((0, 0), (1, 1), pos=(0, -8), size=(14, 14)).img("shadow", (0, 0, 0, 0.4), sliced=True)
    body = N("Body", b).stretch().img(sprite, color, sliced=True, raycast=True)
    comp = {"type": "PushButton", "m_targetGraphic": body.ref(), "m_animationTransform": b.ref(),
            "m_bounceOnClick": True, "m_pressedColor": [0.85, 0.85, 0.85, 1], "m_disabledColor": [0.55, 0.55, 0.6, 1]}
    if shine:
        body.add({"type": "RectMask"})
        sh = N("Shine", body).rect((0, 0), (0, 1), pos=(-60, 0), size=(110, 0)).img("shine", (1, 1, 1, 0.8))
        comp.update({"m_isShining": True, "m_shineImage": sh.ref()})
    if bounce:
        comp["m_isBouncing"] = True
    if ad:
        comp["m_adButton"] = True
    texts, icons = [], []
    h = size[1]
    isz = icon_size or h * 0.62
    if icon:
        if text:
            ix = (isz * 0.5 + 22) if icon_left else -(isz * 0.5 + 22)
            ic = N("Icon", b).rect((0, 0.5) if icon_left else (1, 0.5), pos=(ix, 4), size=(isz, isz))
        else:
            ic = N("Icon", b).rect((0.5, 0.5), pos=(0, 4), size=(isz, isz))
        ic.img(icon, (1, 1, 1, 1), preserve=True)
        icons.append(ic.ref())
    if text is not None:
        off = (isz * 0.5 + 8) if (icon and icon_left) else (-(isz * 0.5 + 8) if icon else 0)
        lab = N("Label", b).rect((0, 0), (1, 1), pos=(off, 4), size=(-(isz + 36) if icon else -24, -16))
        lab.txt(text, text_size, (1, 1, 1, 1), 4, auto=True)
        texts.append(lab.ref())
    if texts:
        comp["m_texts"] = texts
    if icons:
        comp["m_icons"] = icons
    if extra:
        comp.update(extra)
    b.add(comp)
    return b


def blocker(parent, name="BlockClick"):
    return N(name, parent, active=False).stretch().img("", (0, 0, 0, 0), raycast=True)


def mover(node, offset, group=True, duration=0.4):
    """Makes `node` a MoveAndFadeRectTransform container (with a canvas group)."""
    if group:
        node.add({"type": "CanvasGroup"})
    c = {"type": "MoveAndFadeRectTransform", "m_rectTfm": node.ref(), "m_HideOffset": R(offset),
         "m_duration": duration}
    if group:
        c["m_canvasGroup"] = node.ref()
    node.add(c)
    return node
