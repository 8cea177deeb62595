"""The unlockable content: car skins (the default car recoloured and reshaped), wheel sets
shown on the shop's wheel stand, and trail effects. Each entry also describes its icon,
which tools/uiart draws from the same colours (data/ui/skin_icons.json)."""
import copy
import json
import os
import re

# Catalogue order (data/app/catalogue.json): name, body, cabin, shape.
CARS = [
    ("car_default", (0.88, 0.1, 0.1), (0.8, 0.1, 0.12), "coupe"),
    ("car_taxi", (0.98, 0.78, 0.1), (0.95, 0.72, 0.08), "taxi"),
    ("car_pickup", (0.16, 0.5, 0.3), (0.13, 0.42, 0.25), "pickup"),
    ("car_monster", (0.55, 0.2, 0.85), (0.45, 0.15, 0.72), "monster"),
    ("car_police", (0.95, 0.95, 0.97), (0.1, 0.12, 0.2), "police"),
    ("car_muscle", (1.0, 0.45, 0.08), (0.9, 0.38, 0.05), "muscle"),
    ("car_hearse", (0.1, 0.1, 0.12), (0.16, 0.16, 0.2), "hearse"),
]
# name, tyre, rim, style
WHEELS = [
    ("wheels_default", (0.08, 0.08, 0.09), (0.7, 0.72, 0.76), "plain"),
    ("wheels_spikes", (0.08, 0.08, 0.09), (0.55, 0.58, 0.62), "spikes"),
    ("wheels_gold", (0.06, 0.06, 0.07), (1.0, 0.78, 0.2), "gold"),
    ("wheels_saw", (0.1, 0.1, 0.1), (0.85, 0.86, 0.9), "saw"),
]
# name, start colour, end colour, size, speed, gravity, count (None: no effect)
TRAILS = [
    ("trail_none", None),
    ("trail_fire", ((1.0, 0.9, 0.3, 1), (1.0, 0.25, 0.05, 0), 0.4, 1.3, -0.25, 70)),
    ("trail_rainbow", ("rainbow", None, 0.32, 1.6, 0.1, 90)),
    ("trail_smoke", ((0.97, 0.97, 1.0, 0.95), (0.7, 0.7, 0.75, 0), 0.7, 0.6, -0.06, 40)),
]


def R(v):
    return [round(float(x), 4) for x in v]


def mr(name, kind, color, size, center, material=None):
    c = {"type": "MeshRenderer", "m_mesh": kind, "m_color": R(color), "m_size": R(size), "m_center": R(center)}
    if material:
        c["m_material"] = material
    return {"name": name, "components": [c]}


def car(base, name, body, cabin, shape):
    m = copy.deepcopy(base)
    m.pop("id", None)
    m["name"] = "Car " + name
    b = next(c for c in m["children"] if c["name"] == "Body")
    for c in b["components"]:
        if c["type"] == "MeshRenderer":
            c["m_color"] = R(body)
    kids = b.setdefault("children", [])
    cab = next(c for c in kids if c["name"] == "Cabin")
    cabmr = cab["components"][0]
    cabmr["m_color"] = R(cabin)
    wind = next(c for c in kids if c["name"] == "Windscreen")["components"][0]
    if shape == "taxi":
        kids.append(mr("RoofSign", "box", (1, 1, 0.85), (0.7, 0.22, 0.3), (0, 1.16, -0.25), "Unlit"))
        for i in range(6):
            kids.append(mr("Check%d" % i, "box", (0.08, 0.08, 0.08) if i % 2 == 0 else (1, 1, 1), (0.04, 0.12, 0.45),
                           (-0.81 if i < 3 else 0.81, 0.38, -0.9 + 0.45 * (i % 3))))
    elif shape == "pickup":
        cabmr["m_size"] = [1.35, 0.55, 1.1]
        cabmr["m_center"] = [0, 0.82, 0.45]
        wind["m_center"] = [0, 0.84, 1.02]
        for side in (-1, 1):
            kids.append(mr("BedWall", "box", body, (0.08, 0.32, 1.7), (side * 0.76, 0.72, -0.75)))
        kids.append(mr("BedBack", "box", body, (1.6, 0.32, 0.08), (0, 0.72, -1.66)))
        kids.append(mr("Crate", "box", (0.6, 0.42, 0.22), (0.7, 0.4, 0.6), (0.2, 0.75, -0.9)))
    elif shape == "monster":
        for w in m["children"]:
            if w["name"].startswith("Wheel"):
                for sub in w.get("children", []):
                    if sub["name"] == "Model":
                        sub["position"] = [sub["position"][0] * 2.2, 0.38, 0]
                        for t in sub.get("children", []):
                            t["components"][0]["m_size"] = [1.05, 0.34, 1.05]
                            t["components"][0]["m_color"] = [0.05, 0.05, 0.06]
        for c in b["components"]:
            if c["type"] == "MeshRenderer":
                c["m_center"] = [0, 0.62, 0]
        cabmr["m_center"] = [0, 1.12, -0.25]
        wind["m_center"] = [0, 1.14, 0.62]
        for k in kids:
            if k["name"] == "Lights":
                k["components"][0]["m_center"] = [0, 0.74, 1.71]
        kids.append(mr("RollBar", "box", (0.9, 0.9, 0.2), (1.4, 0.12, 0.12), (0, 1.42, -0.9), "Unlit"))
    elif shape == "police":
        kids.append(mr("LightRed", "box", (1, 0.1, 0.1), (0.45, 0.16, 0.3), (-0.26, 1.13, -0.25), "Unlit"))
        kids.append(mr("LightBlue", "box", (0.15, 0.35, 1), (0.45, 0.16, 0.3), (0.26, 1.13, -0.25), "Unlit"))
        for side in (-1, 1):
            kids.append(mr("DoorStripe", "box", (0.1, 0.12, 0.2), (0.04, 0.2, 1.6), (side * 0.81, 0.42, 0)))
    elif shape == "muscle":
        cabmr["m_size"] = [1.3, 0.38, 1.5]
        cabmr["m_center"] = [0, 0.74, -0.35]
        wind["m_center"] = [0, 0.74, 0.42]
        for x in (-0.22, 0.22):
            kids.append(mr("Stripe", "box", (0.05, 0.05, 0.06), (0.18, 0.58, 3.42), (x, 0.31, 0)))
        kids.append(mr("Spoiler", "box", (0.05, 0.05, 0.06), (1.5, 0.08, 0.3), (0, 0.85, -1.6)))
        kids.append(mr("Scoop", "box", (0.05, 0.05, 0.06), (0.5, 0.14, 0.6), (0, 0.64, 1.0)))
    elif shape == "hearse":
        cabmr["m_size"] = [1.4, 0.62, 2.7]
        cabmr["m_center"] = [0, 0.86, -0.45]
        wind["m_center"] = [0, 0.86, 0.92]
        for side in (-1, 1):
            kids.append(mr("Chrome", "box", (0.85, 0.85, 0.9), (0.04, 0.06, 3.3), (side * 0.81, 0.5, 0), "Unlit"))
            kids.append(mr("Curtain", "box", (0.45, 0.05, 0.3), (0.03, 0.34, 1.2), (side * 0.71, 0.9, -0.9)))
    return m


def wheel(name, tyre, rim, style):
    kids = [mr("Tyre", "cylinder", tyre, (1.3, 0.34, 1.3), (0, 0, 0)),
            mr("Rim", "cylinder", rim, (0.85, 0.36, 0.85), (0, 0, 0)),
            mr("Hub", "cylinder", (0.2, 0.2, 0.22) if style != "gold" else (1, 0.92, 0.5), (0.3, 0.4, 0.3), (0, 0, 0))]
    if style == "spikes":
        for i in range(10):
            import math
            a = i * math.pi * 2 / 10
            # Round the tread (the wheel's axle is its y), each spike pointing outward.
            kids.append({"name": "Spike%d" % i, "position": [round(math.sin(a) * 0.7, 3), 0, round(math.cos(a) * 0.7, 3)],
                         "rotation": [0, round(math.degrees(a), 1), 0],
                         "components": [mr("x", "box", (0.8, 0.82, 0.86), (0.14, 0.24, 0.3), (0, 0, 0))["components"][0]]})
    if style == "saw":
        import math
        kids.append(mr("Blade", "cylinder", (0.75, 0.77, 0.82), (1.6, 0.06, 1.6), (0, 0.3, 0)))
        for i in range(14):
            a = i * math.pi * 2 / 14
            kids.append({"name": "Tooth%d" % i, "position": [round(math.sin(a) * 0.82, 3), 0.3, round(math.cos(a) * 0.82, 3)],
                         "rotation": [0, round(math.degrees(a) + 45, 1), 0],
                         "components": [mr("x", "box", (0.9, 0.9, 0.95), (0.16, 0.06, 0.16), (0, 0, 0))["components"][0]]})
    if style == "gold":
        kids.append(mr("Ring", "cylinder", (1, 0.85, 0.3), (1.0, 0.38, 1.0), (0, 0, 0), "Unlit"))
    # Stood on its tread, facing the camera.
    return {"name": "Wheels " + name, "children": [{"name": "Wheel", "rotation": [90, 0, 0], "children": kids}]}


def trail(name, spec):
    start, end, size, speed, gravity, count = spec
    if start == "rainbow":
        colours = [[1, 0.2, 0.2, 1], [1, 0.8, 0.1, 1], [0.2, 0.9, 0.3, 1], [0.2, 0.5, 1, 1], [0.7, 0.3, 1, 0]]
        start_colour = [1, 1, 1, 1]
    else:
        colours = [R(start), R(end)]
        start_colour = R(start)
    return {"name": "Trail " + name, "components": [{
        "type": "ParticleSystem", "m_duration": 0.6, "m_looping": False, "m_burstCount": count, "m_rateOverTime": 0,
        "m_startLifetime": 1.4, "m_startSpeed": speed, "m_startSize": size, "m_startColor": start_colour,
        "m_colorOverLifetime": colours, "m_gravityModifier": gravity, "m_maxParticles": count + 10,
        "m_shapeRadius": 0.3, "m_destroyWhenDone": True}]}


def write_all(templates, data):
    with open(os.path.join(templates, "gameplay", "car_model_default.json")) as f:
        base = json.load(f)
    n = 0
    refs = {}

    def put(rel, tree):
        nonlocal n
        with open(os.path.join(templates, rel + ".json"), "w") as f:
            json.dump(tree, f, indent=1)
            f.write("\n")
        n += 1

    os.makedirs(os.path.join(templates, "skins"), exist_ok=True)
    for name, body, cabin, shape in CARS:
        if name == "car_default":
            refs[name] = "gameplay/car_model_default"
            continue
        put("skins/" + name, car(base, name, body, cabin, shape))
        refs[name] = "skins/" + name
    for name, tyre, rim, style in WHEELS:
        put("skins/" + name, wheel(name, tyre, rim, style))
        refs[name] = "skins/" + name
    for name, spec in TRAILS:
        if spec is None:
            continue
        put("skins/" + name, trail(name, spec))
        refs[name] = "skins/" + name
    # The catalogue points at them; its icons name the sprites the art tool draws.
    # The catalogue points at them (a text edit keeps the file's layout for other editors).
    cat_path = os.path.join(data, "app", "catalogue.json")
    with open(cat_path) as f:
        text = f.read()
    for icon, ref in refs.items():
        text = re.sub(r'(\{"claimType": "[A-Za-z]+", "icon": "%s")(, "contentToLoad": "[^"]*")?\}' % icon,
                      r'\1, "contentToLoad": "%s"}' % ref, text)
    json.loads(text)
    with open(cat_path, "w") as f:
        f.write(text)
    icons = {"cars": [{"name": c[0], "body": R(c[1]), "cabin": R(c[2]), "shape": c[3]} for c in CARS],
             "wheels": [{"name": w[0], "tyre": R(w[1]), "rim": R(w[2]), "style": w[3]} for w in WHEELS],
             "trails": [{"name": t[0], "colours": (None if t[1] is None else
                                                   ([[1, 0.2, 0.2], [1, 0.8, 0.1], [0.2, 0.9, 0.3], [0.2, 0.5, 1],
                                                     [0.7, 0.3, 1]] if t[1][0] == "rainbow" else
                                                    [R(t[1][0][:3]), R(t[1][1][:3])]))} for t in TRAILS]}
    with open(os.path.join(data, "ui", "skin_icons.json"), "w") as f:
        json.dump(icons, f, indent=1)
        f.write("\n")
    return n
