#!/usr/bin/env python3
"""Builds the city's templates from the road layouts in data/gameplay/city/layouts.json.

Every chunk is an 80 m square: a boulevard lane runs along each of its four edges (the
neighbour's lane makes the other half of the road), so chunks meet whatever their turn;
the layout adds inner roads from the centre to the middle of some edges, and fills what
is left with blocks of buildings, a park or a square. The output is plain templates under
data/templates/city/, read like any other; run this again after changing a layout.

    python3 tools/citygen/build_city.py
"""
import json
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DATA = os.path.join(ROOT, "data")
OUT = os.path.join(DATA, "templates", "city")

S = 80.0          # chunk side
H = S / 2
LANE = 36.5       # boulevard lane centre, from the chunk centre
ROAD_IN = 33.0    # inner side of the boulevard
RING = 29.0       # inner side of the pavement ring
ARM = 7.0         # half width of an inner road
WALK = 4.0        # pavement width
KERB = 0.15

SIDES = {"N": (0, 1), "E": (1, 0), "S": (0, -1), "W": (-1, 0)}
SIDE_CLASS = {"N": 1, "E": 2, "S": 3, "W": 4}


def r3(v):
    return [round(float(x), 3) for x in v]


def box(name, pos, size, color, layer="Default", collider=True, texture=None, tiling=None, surface=None,
        rotation=None, visible=True):
    comps = []
    if collider:
        comps.append({"type": "BoxCollider", "m_size": r3(size)})
    if surface:
        comps.append({"type": "NavSurface", "m_area": surface})
    mr = {"type": "MeshRenderer", "m_mesh": "box", "m_color": r3(color), "m_size": r3(size), "m_static": True}
    if texture:
        mr["m_texture"] = texture
    if tiling:
        mr["m_tiling"] = r3(tiling)
    if not visible:
        mr["m_visible"] = False
    comps.append(mr)
    o = {"name": name, "layer": layer, "position": r3(pos), "components": comps}
    if rotation:
        o["rotation"] = r3(rotation)
    return o


def rect_box(name, x0, z0, x1, z1, y0, y1, color, **kw):
    return box(name, [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2], [x1 - x0, y1 - y0, z1 - z0], color, **kw)


class Palette:
    def __init__(self, rng, spec):
        self.rng = rng
        self.spec = spec

    def pick(self, key):
        return self.rng.choice(self.spec[key])


def building(objs, rng, pal, name, x0, z0, x1, z1, hmin, hmax):
    h = rng.uniform(hmin, hmax)
    c = pal.pick("facades")
    # The facade's checker (8 x 8 squares a tile) reads as rows of windows: one square for
    # each 3 m of width and each 3.2 m floor.
    body = rect_box(name, x0, z0, x1, z1, KERB, KERB + h, c, texture="builtin:checker",
                    tiling=[round(max(x1 - x0, z1 - z0) / 24, 3), round(h / 25.6, 3)])
    objs.append(body)
    # Roof edge and a rooftop box, a shade darker.
    dark = [v * 0.8 for v in c]
    objs.append(rect_box(name + " Roof", x0 - 0.3, z0 - 0.3, x1 + 0.3, z1 + 0.3, KERB + h, KERB + h + 0.5, dark,
                         collider=False))
    if rng.random() < 0.6 and x1 - x0 > 6 and z1 - z0 > 6:
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        objs.append(box(name + " Plant", [cx, KERB + h + 1.5, cz], [3, 2, 3], pal.pick("roofs"), collider=False))


def lot_buildings(objs, rng, pal, name, x0, z0, x1, z1, hmin, hmax):
    """Splits a lot into two to four buildings with gaps between them."""
    w, d = x1 - x0, z1 - z0
    parts = [(x0, z0, x1, z1)]
    if w >= d and w > 14:
        m = x0 + w * rng.uniform(0.4, 0.6)
        parts = [(x0, z0, m - 0.6, z1), (m + 0.6, z0, x1, z1)]
    elif d > 14:
        m = z0 + d * rng.uniform(0.4, 0.6)
        parts = [(x0, z0, x1, m - 0.6), (x0, m + 0.6, x1, z1)]
    out = []
    for p in parts:
        px0, pz0, px1, pz1 = p
        if (pz1 - pz0) > 12 and rng.random() < 0.5:
            m = pz0 + (pz1 - pz0) * rng.uniform(0.4, 0.6)
            out += [(px0, pz0, px1, m - 0.5), (px0, m + 0.5, px1, pz1)]
        else:
            out.append(p)
    for i, (a, b, c, e) in enumerate(out):
        building(objs, rng, pal, f"{name} Building {i}", a, b, c, e, hmin, hmax)


def lamp(objs, name, x, z, pal):
    objs.append({"name": name, "layer": "Default", "position": r3([x, KERB, z]), "components": [
        {"type": "BoxCollider", "m_size": [0.3, 6, 0.3], "m_center": [0, 3, 0]},
        {"type": "MeshRenderer", "m_mesh": "box", "m_color": [0.25, 0.26, 0.28], "m_size": [0.2, 6, 0.2],
         "m_center": [0, 3, 0], "m_static": True},
        {"type": "MeshRenderer", "m_mesh": "box", "m_color": [1.0, 0.93, 0.7], "m_size": [0.7, 0.25, 0.7],
         "m_center": [0, 6.1, 0], "m_static": True}]})


def tree(objs, rng, name, x, z, y=KERB):
    size = rng.uniform(3.0, 4.6)
    green = rng.choice([[0.22, 0.5, 0.2], [0.3, 0.58, 0.22], [0.18, 0.44, 0.25]])
    objs.append({"name": name, "layer": "Default", "position": r3([x, y, z]), "components": [
        {"type": "BoxCollider", "m_size": [0.6, 3, 0.6], "m_center": [0, 1.5, 0]},
        {"type": "MeshRenderer", "m_mesh": "cylinder", "m_color": [0.4, 0.27, 0.15], "m_size": [0.45, 2.6, 0.45],
         "m_center": [0, 1.3, 0], "m_static": True},
        {"type": "MeshRenderer", "m_mesh": "sphere", "m_color": green, "m_size": r3([size, size * 0.9, size]),
         "m_center": r3([0, 2.4 + size / 2, 0]), "m_static": True}]})


def bench(objs, name, x, z, yaw):
    objs.append({"name": name, "layer": "Default", "position": r3([x, KERB, z]), "rotation": [0, yaw, 0],
                 "components": [
                     {"type": "BoxCollider", "m_size": [1.8, 0.9, 0.6], "m_center": [0, 0.45, 0]},
                     {"type": "MeshRenderer", "m_mesh": "box", "m_color": [0.55, 0.36, 0.2], "m_size": [1.8, 0.12, 0.6],
                      "m_center": [0, 0.45, 0], "m_static": True},
                     {"type": "MeshRenderer", "m_mesh": "box", "m_color": [0.5, 0.33, 0.18], "m_size": [1.8, 0.5, 0.1],
                      "m_center": [0, 0.75, -0.28], "m_static": True}]})


def binbox(objs, name, x, z):
    objs.append(box(name, [x, KERB + 0.5, z], [0.6, 1.0, 0.6], [0.18, 0.42, 0.22]))


def build_chunk(layout, palette_spec):
    rng = random.Random(layout["seed"])
    pal = Palette(rng, palette_spec)
    arms = layout.get("arms", [])
    kind = layout.get("kind", "block")
    objs = []
    # Asphalt everywhere: the boulevard, the inner roads, and the ground under the blocks.
    objs.append(box("Road", [0, -0.5, 0], [S, 1, S], [0.23, 0.23, 0.25], layer="Ground", surface="Traffic"))
    # Dashed edge lines: with the neighbour's they make the boulevard's centre line.
    # One object a side, one renderer a dash.
    for side, (ax, az, sx, sz) in {"N": (1, 0, 4, 0.3), "S": (1, 0, 4, 0.3), "E": (0, 1, 0.3, 4),
                                   "W": (0, 1, 0.3, 4)}.items():
        dx, dz = SIDES[side]
        dashes = [{"type": "MeshRenderer", "m_mesh": "box", "m_color": [0.92, 0.88, 0.55],
                   "m_size": [sx, 0.02, sz], "m_center": r3([ax * t, 0, az * t]), "m_static": True}
                  for t in [-H + 20 / 3 + i * 40 / 3 for i in range(6)]]
        objs.append({"name": "Lines " + side, "layer": "Default",
                     "position": r3([dx * (H - 0.15), 0.01, dz * (H - 0.15)]), "components": dashes})
    # Inner roads.
    for a in arms:
        dx, dz = SIDES[a]
        length = H - ARM
        cx, cz = dx * (ARM + length / 2), dz * (ARM + length / 2)
        size = [ARM * 2, 0.02, length] if dz else [length, 0.02, ARM * 2]
        rot = None if dz else [0, 90, 0]
        size = [ARM * 2, 0.02, length]
        objs.append(box(f"Street {a}", [cx, 0.01, cz], size, [0.5, 0.5, 0.53], collider=False,
                        texture="builtin:road", tiling=[1, length / 10], rotation=rot))
    # Lots: four corner blocks always; the middle of a side is a block where no road runs.
    lots = {
        "NE": (ARM + WALK, ARM + WALK, RING, RING), "NW": (-RING, ARM + WALK, -ARM - WALK, RING),
        "SE": (ARM + WALK, -RING, RING, -ARM - WALK), "SW": (-RING, -RING, -ARM - WALK, -ARM - WALK),
    }
    edge_lots = {"N": (-ARM - WALK, ARM + WALK, ARM + WALK, RING), "S": (-ARM - WALK, -RING, ARM + WALK, -ARM - WALK),
                 "E": (ARM + WALK, -ARM - WALK, RING, ARM + WALK), "W": (-RING, -ARM - WALK, -ARM - WALK, ARM + WALK)}
    open_ground = kind in ("park", "square")
    slabs = []
    if not arms:
        slabs.append(("Pavement", -ROAD_IN, -ROAD_IN, ROAD_IN, ROAD_IN))
    else:
        for k, (x0, z0, x1, z1) in lots.items():
            slabs.append((f"Pavement {k}", max(x0 - WALK, -ROAD_IN), max(z0 - WALK, -ROAD_IN), min(x1 + WALK, ROAD_IN),
                          min(z1 + WALK, ROAD_IN)))
        for s, (x0, z0, x1, z1) in edge_lots.items():
            if s not in arms:
                slabs.append((f"Pavement {s}", max(x0 - WALK, -ROAD_IN), max(z0 - WALK, -ROAD_IN),
                              min(x1 + WALK, ROAD_IN), min(z1 + WALK, ROAD_IN)))
    for (n, x0, z0, x1, z1) in slabs:
        objs.append(rect_box(n, x0, z0, x1, z1, -0.2, KERB, pal.pick("pavement"), layer="Ground",
                             surface="Walkable"))
    if arms:
        for k, (x0, z0, x1, z1) in lots.items():
            lot_buildings(objs, rng, pal, k, x0, z0, x1, z1, layout.get("minHeight", 8), layout.get("maxHeight", 34))
        for s, (x0, z0, x1, z1) in edge_lots.items():
            if s not in arms:
                lot_buildings(objs, rng, pal, s, x0, z0, x1, z1, layout.get("minHeight", 8),
                              layout.get("maxHeight", 34))
    elif kind == "park":
        objs.append(rect_box("Lawn", -RING, -RING, RING, RING, KERB, KERB + 0.05, [0.3, 0.56, 0.26], layer="Ground",
                             collider=False))
        objs.append(rect_box("Path NS", -2, -RING, 2, RING, KERB + 0.05, KERB + 0.07, [0.78, 0.7, 0.55],
                             collider=False))
        objs.append(rect_box("Path EW", -RING, -2, RING, 2, KERB + 0.05, KERB + 0.07, [0.78, 0.7, 0.55],
                             collider=False))
        objs.append(box("Pond", [14, KERB + 0.08, -14], [12, 0.04, 9], [0.25, 0.5, 0.75], collider=False))
        for i in range(16):
            x = rng.uniform(-26, 26)
            z = rng.uniform(-26, 26)
            if abs(x) < 4 or abs(z) < 4 or (abs(x - 14) < 8 and abs(z + 14) < 6):
                continue
            tree(objs, rng, f"Park Tree {i}", x, z)
        for i, (x, z, yaw) in enumerate([(4, 10, 90), (-4, -10, -90), (10, 4, 0), (-10, -4, 180)]):
            bench(objs, f"Park Bench {i}", x, z, yaw)
    else:  # square: buildings at the corners, a paved plaza and a fountain in the middle
        for k, (x0, z0, x1, z1) in lots.items():
            lot_buildings(objs, rng, pal, k, x0 + 4, z0 + 4, x1, z1, layout.get("minHeight", 10),
                          layout.get("maxHeight", 30))
        objs.append(box("Fountain", [0, KERB + 0.5, 0], [7, 1, 7], [0.7, 0.7, 0.72]))
        objs.append(box("Fountain Water", [0, KERB + 1.02, 0], [6, 0.05, 6], [0.3, 0.6, 0.9], collider=False))
        objs.append(box("Fountain Spout", [0, KERB + 2, 0], [0.8, 2, 0.8], [0.75, 0.75, 0.78]))
        for i, (x, z, yaw) in enumerate([(0, 7, 0), (0, -7, 180), (7, 0, 90), (-7, 0, -90)]):
            bench(objs, f"Square Bench {i}", x, z, yaw)
        for i, (x, z) in enumerate([(9, 9), (-9, 9), (9, -9), (-9, -9)]):
            tree(objs, rng, f"Square Tree {i}", x, z)
    # Street furniture along the boulevard and the inner roads.
    n = 0
    for t in (-22, -6, 10, 26):
        for side, (x, z) in zip("NSEW", [(t, ROAD_IN - 0.8), (t, -ROAD_IN + 0.8), (ROAD_IN - 0.8, t),
                                          (-ROAD_IN + 0.8, t)]):
            if side in arms and abs(t) < ARM + 1:
                continue  # the inner road meets the boulevard here
            lamp(objs, f"Lamp {n}", x, z, pal)
            n += 1
    for a in arms:
        dx, dz = SIDES[a]
        for d in (14, 24):
            for side in (-1, 1):
                px = dx * d + (side * (ARM + 1.2) if dz else 0)
                pz = dz * d + (side * (ARM + 1.2) if dx else 0)
                if rng.random() < 0.55:
                    tree(objs, rng, f"Street Tree {a}{d}{side}", px, pz)
                else:
                    lamp(objs, f"Street Lamp {a}{d}{side}", px, pz, pal)
    for i, (x, z) in enumerate([(ROAD_IN - 1.2, 18), (-ROAD_IN + 1.2, -18), (18, -ROAD_IN + 1.2)]):
        binbox(objs, f"Bin {i}", x, z)
    if kind not in ("park",):
        for i, (x, z, yaw) in enumerate([(-14, ROAD_IN - 1.5, 0), (14, -ROAD_IN + 1.5, 180)]):
            bench(objs, f"Bench {i}", x, z, yaw)

    # Road network: a clockwise lane loop along the boulevard with a gate at the middle of
    # each edge, linked to the facing gate of the neighbour on that side.
    wps = []
    def wp(name, pos, cls=0, **links):
        c = {"type": "Waypoint", "connectionIndex": cls}
        c.update(links)
        wps.append({"name": name, "position": r3([pos[0], 0, pos[1]]), "components": [c]})
        return name
    loop = [("Corner NW", (-LANE, LANE), 0, {}), ("Gate N", (0, LANE), 1, {"frontConnection": 3}),
            ("Corner NE", (LANE, LANE), 0, {}), ("Gate E", (LANE, 0), 2, {"rightConnection": 4}),
            ("Corner SE", (LANE, -LANE), 0, {}), ("Gate S", (0, -LANE), 3, {"backConnection": 1}),
            ("Corner SW", (-LANE, -LANE), 0, {}), ("Gate W", (-LANE, 0), 4, {"leftConnection": 2})]
    for i, (name, pos, cls, links) in enumerate(loop):
        nxt = loop[(i + 1) % len(loop)][0]
        # Corners have class 9: fixed, never linked from a neighbour.
        links = dict(links)
        if name.startswith("Gate") and name[-1] in arms:
            links["m_neighbourWaypoint"] = {"ref": "Waypoints/Centre"}
        else:
            links["m_neighbourWaypoint"] = {"ref": "Waypoints/" + nxt}
        wp(name, pos, cls if cls else 9, **links)
    if arms:
        order = [a for a in "NESW" if a in arms]
        # From the centre, out along the next inner road back to the boulevard.
        wp("Centre", (0, 0), 9, m_neighbourWaypoint={"ref": "Waypoints/Gate " + order[-1]})
    spawns = []
    spawn_defs = [("Spawn N", (-18, LANE), "Gate N", "BasicCar"), ("Spawn E", (LANE, 18), "Gate E", "BasicCar"),
                  ("Spawn S", (18, -LANE), "Gate S", "BasicCar"), ("Spawn W", (-LANE, -18), "Gate W", "BasicCar"),
                  # The second car of the north and south lanes starts upstream of the gate,
                  # behind a car entering that lane at the gate (where the player starts).
                  ("Spawn N2", (-32, LANE), "Gate N", "BasicCar"), ("Spawn S2", (32, -LANE), "Gate S", "BasicCar"),
                  ("Police Spawn", (LANE, -18), "Corner SE", "PoliceCar"),
                  # A police point on every edge: wherever the player drives, some lie near it
                  # and out of the camera's view.
                  ("Police Spawn N", (-28, LANE), "Gate N", "PoliceCar"),
                  ("Police Spawn S", (28, -LANE), "Gate S", "PoliceCar"),
                  ("Police Spawn W", (-LANE, 18), "Corner NW", "PoliceCar")]
    for (name, pos, first, typ) in spawn_defs:
        spawns.append({"name": name, "position": r3([pos[0], 0.5, pos[1]]), "components": [
            {"type": "MeshRenderer", "m_mesh": "box", "m_size": [2, 1.5, 4.5], "m_visible": False},
            {"type": "SpawnPoint", "m_startingWaypoint": {"ref": "Waypoints/" + first}, "spawnPointType": typ}]})
    blocks = [{"name": f"Block {i}", "position": r3([x, 0, z]), "rotation": [0, yaw, 0]}
              for i, (x, z, yaw) in enumerate([(0, LANE, 90), (LANE, 0, 0), (0, -LANE, 90)])]
    rescue = [{"name": f"Rescue {i}", "position": r3([x, KERB, z])} for i, (x, z) in enumerate([(-20, 31), (20, -31)])]
    # Street spots for the pickups (money, now and then a key): on the boulevard lanes
    # between the spawn points, and halfway along each inner road.
    spot_at = [(-6, LANE), (LANE, -6), (6, -LANE), (-LANE, 6)] + [(SIDES[a][0] * 20, SIDES[a][1] * 20) for a in arms]
    spots = [{"name": f"Spot {i}", "position": r3([x, 0.0, z])} for i, (x, z) in enumerate(spot_at)]
    names = [w["name"] for w in wps]
    tree_ = {
        "name": layout["name"],
        "components": [{"type": "Chunk", "m_wpm": {"ref": "Roads"},
                        "policeBlockusAreaPointArray": [{"ref": "Road Blocks/" + b["name"]} for b in blocks],
                        "possibleRescueAreaPointArray": [{"ref": "Rescue Points/" + r["name"]} for r in rescue]},
                       {"type": "ChunkPickups", "m_spots": [{"ref": "Pickup Spots/" + p["name"]} for p in spots],
                        "m_keyTemplate": "gameplay/pickups/key", "m_cashTemplate": "gameplay/pickups/cash",
                        "m_keyChance": 0.12, "m_cashChance": 0.45}],
        "children": [
            {"name": "Roads", "components": [{"type": "WaypointManager", "m_searchRadius": 85,
                                               "waypointList": [{"ref": "Waypoints/" + n} for n in names],
                                               "m_spawnPointList": [{"ref": "Spawn Points/" + s["name"]} for s in spawns]}]},
            {"name": "Waypoints", "children": wps},
            {"name": "Spawn Points", "children": spawns},
            {"name": "Road Blocks", "children": blocks},
            {"name": "Rescue Points", "children": rescue},
            {"name": "Pickup Spots", "children": spots},
            {"name": "Static", "children": objs},
        ],
    }
    return tree_


def main():
    with open(os.path.join(DATA, "gameplay", "city", "layouts.json")) as f:
        spec = json.load(f)
    os.makedirs(OUT, exist_ok=True)
    for layout in spec["chunks"]:
        t = build_chunk(layout, spec["palette"])
        with open(os.path.join(OUT, layout["id"] + ".json"), "w") as f:
            json.dump(t, f, separators=(",", ":"))
            f.write("\n")
    print(f"{len(spec['chunks'])} chunk templates in {os.path.relpath(OUT, ROOT)}")
    build_rest(spec)



# --- Cars, levels -------------------------------------------------------------------------

TRAFFIC_COLOURS = [("blue", [0.16, 0.32, 0.72]), ("taxi", [0.98, 0.78, 0.1]), ("white", [0.9, 0.9, 0.88]),
                   ("green", [0.2, 0.55, 0.35]), ("black", [0.12, 0.12, 0.14]), ("orange", [0.95, 0.45, 0.12])]


def traffic_models():
    """Traffic car models: the default car recoloured, slower, with its body on the cars' layer."""
    with open(os.path.join(DATA, "templates", "gameplay", "car_model_default.json")) as f:
        base = json.load(f)
    out = {}
    for name, colour in TRAFFIC_COLOURS:
        m = json.loads(json.dumps(base))
        m["children"] = [c for c in m["children"] if c["name"] != "Saws"]  # traffic carries no weapons
        m["name"] = "Traffic Model " + name
        m.pop("id", None)
        for c in m["components"]:
            if c["type"] == "CarModel":
                c["m_maxSpeed"] = 45
                c["turnForce"] = 3
                c["mass"] = 35  # light: the player's car shoves slow traffic aside
        for child in m["children"]:
            if child["name"] == "Body":
                child["layer"] = "Car"
                for c in child["components"]:
                    if c["type"] == "MeshRenderer":
                        c["m_color"] = colour
                for sub in child.get("children", []):
                    if sub["name"] == "Cabin":
                        for c in sub["components"]:
                            if c["type"] == "MeshRenderer":
                                c["m_color"] = [v * 0.9 for v in colour]
        out["traffic_model_" + name] = m
    return out


def traffic_car(models):
    return {
        "name": "TrafficCar", "tag": "NpcCar", "layer": "Car",
        "components": [
            {"type": "RigidBody", "m_mass": 100, "m_angularDrag": 3, "m_collisionDetection": "ContinuousSpeculative",
             "m_interpolate": True},
            {"type": "SphereCarController", "m_groundLayer": ["Ground"], "m_carRB": {"ref": ""},
             "m_carModelParent": {"ref": "Model"}, "m_autoForward": True, "m_speedMultiplier": 1,
             "m_defaultCarModel": "city/traffic_model_blue"},
            {"type": "NpcCarFollower", "m_agentToInstantiate": "city/traffic_agent", "m_models": models},
            {"type": "LifeHandler", "defaultMaxLife": 3, "sphereCarController": {"ref": ""}},
        ],
        "children": [{"name": "Model"}],
    }


TRAFFIC_AGENT = {"name": "TrafficAgent", "components": [
    {"type": "NavMeshAgent", "m_speed": 24, "m_acceleration": 40, "m_radius": 1.0, "m_areaMask": 8}]}

ROAD_BLOCK = {"name": "Road Block", "children": [
    box("Barrier", [0, 0.6, 0], [6, 1.2, 0.5], [0.9, 0.9, 0.9]),
    box("Stripe L", [-1.5, 0.6, 0], [1.2, 1.22, 0.52], [0.85, 0.1, 0.1], collider=False),
    box("Stripe R", [1.5, 0.6, 0], [1.2, 1.22, 0.52], [0.85, 0.1, 0.1], collider=False),
]}

LEVELS = [
    # killsNeeded, chunk weights, road-block chance, fixed start chunk
    (10, {"straight": 3, "crossing": 3, "corner": 2, "park": 1, "avenue": 2}, 0.0, "square"),
    (11, {"straight": 2, "crossing": 3, "tjunction": 2, "corner": 2, "park": 1}, 0.0, None),
    (12, {"crossing": 3, "tjunction": 3, "square": 1, "avenue": 2, "park": 1}, 0.1, None),
    (13, {"downtown": 2, "crossing": 2, "straight": 2, "tjunction": 2, "square": 1}, 0.15, "square"),
    (14, {"avenue": 3, "corner": 2, "park": 2, "tjunction": 1}, 0.2, None),
    (15, {"downtown": 3, "crossing": 2, "tjunction": 2, "corner": 1}, 0.25, None),
    (16, {"straight": 2, "crossing": 2, "square": 2, "park": 2, "downtown": 1}, 0.3, "park"),
    (17, {"downtown": 4, "tjunction": 2, "corner": 2}, 0.35, None),
    (18, {"crossing": 3, "straight": 2, "tjunction": 2, "corner": 2, "park": 1, "square": 1}, 0.4, None),
    (20, {"downtown": 3, "crossing": 3, "avenue": 2, "square": 1}, 0.5, "square"),
]


# Where the player starts: on the boulevard south of the start chunk, facing east. Each
# chunk's traffic circles its own lanes clockwise, so the boulevard's northern lane (the
# start chunk's) runs west and its southern lane (the next chunk's) runs east: the player
# starts in the eastbound lane, with the traffic, not facing the cars coming the other way.
START_Z = -(S - LANE)


def level(index, kills, table, blocus, fixed):
    city = {"name": "City", "components": [{"type": "ChunkManager", "m_chuckCountInRadius": 1, "m_chunkSize": S}],
            "children": []}
    if fixed:
        city["children"].append({"template": "city/" + fixed + "_fixed", "name": "Start " + fixed.title()})
    cams = [
        {"name": "Start Camera", "position": [-14, 4.5, START_Z], "rotation": [10, 90, 0],
         "components": [{"type": "VirtualCamera", "m_priority": 0, "m_fieldOfView": 55}]},
        {"name": "Follow Camera", "components": [{"type": "VirtualCamera", "m_priority": 0, "m_fieldOfView": 60},
                                                 {"type": "TPSCamFollower", "m_targetTag": "Player"}]},
        {"name": "Close Camera", "components": [{"type": "VirtualCamera", "m_priority": 0, "m_fieldOfView": 75},
                                                {"type": "TPSCamFollower", "m_targetTag": "Player"}]},
        {"name": "End Camera", "components": [{"type": "VirtualCamera", "m_priority": 0, "m_fieldOfView": 70},
                                              {"type": "TPSCamFollower", "m_targetTag": "Player"}]},
    ]
    return {
        "name": f"Level {index + 1}",
        "components": [
            {"type": "Level", "killsNeeded": kills, "blocusAreaChanceByChunk": blocus, "rescueAreaChanceByChunk": 0.2,
             "player": {"ref": "PlayerCar"}, "chunkManager": {"ref": "City"}, "worldChunkInfo": {"ref": ""},
             "m_startVirtualCamera": {"ref": "Start Camera"}, "m_levelVirtualCamera": {"ref": "Follow Camera"},
             "m_levelWonVirtualCamera": {"ref": "End Camera"}, "m_levelFailedVirtualCamera": {"ref": "End Camera"},
             "m_FPSVirtualCamera": {"ref": "Close Camera"}},
            {"type": "WorldChunkInfo",
             "possibleChunkArray": [{"chunk": "city/" + k, "proba": v} for k, v in table.items()]},
        ],
        "children": [city,
                     {"template": "gameplay/player_car", "name": "PlayerCar", "position": [0, 0.6, START_Z],
                      "rotation": [0, 90, 0]},
                     {"name": "Traffic", "components": [{"type": "NpcCarManager", "m_originalCar": "city/traffic_car",
                                                         "m_availableCarFromPool": 9, "m_maxCarDistance": 70}]},
                     # Pedestrians, police and the helicopter (tools/crowdgen).
                     {"template": "crowd/level_crowd", "name": "Crowd"},
                     {"template": "police/level_police", "name": "Police"},
                     ] + cams,
    }


def write(rel, tree):
    path = os.path.join(DATA, "templates", rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(tree, f, indent=1 if "levels" in rel else None, separators=(",", ": ") if "levels" in rel else (",", ":"))
        f.write("\n")


def build_rest(spec):
    models = traffic_models()
    for name, m in models.items():
        write("city/" + name, m)
    write("city/traffic_car", traffic_car(["city/" + n for n in models]))
    write("city/traffic_agent", TRAFFIC_AGENT)
    write("city/road_block", ROAD_BLOCK)
    # Designer-placed start chunks: the same content, marked fixed, so they are hidden rather
    # than destroyed when the car drives away.
    for fixed in {l[3] for l in LEVELS if l[3]}:
        layout = next(c for c in spec["chunks"] if c["id"] == fixed)
        t = build_chunk(layout, spec["palette"])
        t["components"][0]["fixedChunk"] = True
        write("city/" + fixed + "_fixed", t)
    for i, (kills, table, blocus, fixed) in enumerate(LEVELS):
        write(f"levels/level_{i + 1:02d}", level(i, kills, table, blocus, fixed))
    print(f"{len(models)} traffic models, {len(LEVELS)} levels")


if __name__ == "__main__":
    sys.exit(main())
