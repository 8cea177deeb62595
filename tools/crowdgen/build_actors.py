#!/usr/bin/env python3
"""Writes the crowd's and the chase's templates: pedestrians and zombies (data/templates/
crowd/) from a few body shapes and outfits -- figures built from primitives, limbs on
shoulder and hip pivots for the procedural gait, a trigger that meets cars, a ragdoll of the
same figure in jointed bodies --, the damage effects every car model carries, the police car models by threat
(data/templates/police/), the level actors (crowd, police pool, helicopter) and the saw ring on
the player's car model (data/templates/gameplay/car_model_default.json, edited in place)."""
import json
import math
import os

DATA = os.path.join(os.path.dirname(__file__), "..", "..", "data", "templates")
OUT = os.path.join(DATA, "crowd")

SKINS = [[0.96, 0.80, 0.66], [0.80, 0.60, 0.45], [0.55, 0.38, 0.26], [0.36, 0.24, 0.16]]
ZOMBIE_SKINS = [[0.55, 0.70, 0.45], [0.48, 0.62, 0.50], [0.62, 0.66, 0.42]]

# name, skin, shirt, trousers, hair, build (width, height), zombie
PEOPLE = [
    ("walker_red", 0, [0.85, 0.18, 0.16], [0.18, 0.22, 0.35], [0.20, 0.13, 0.08], (1.0, 1.0), False),
    ("walker_yellow", 1, [0.98, 0.78, 0.15], [0.25, 0.25, 0.28], [0.08, 0.06, 0.05], (0.95, 1.05), False),
    ("walker_blue", 2, [0.20, 0.45, 0.90], [0.90, 0.88, 0.80], [0.05, 0.04, 0.04], (1.1, 0.97), False),
    ("walker_green", 3, [0.25, 0.70, 0.35], [0.35, 0.22, 0.15], [0.10, 0.08, 0.06], (1.0, 0.92), False),
    ("walker_pink", 0, [0.95, 0.45, 0.70], [0.15, 0.15, 0.18], [0.75, 0.55, 0.25], (0.9, 0.98), False),
    ("zombie_torn", 0, [0.45, 0.40, 0.35], [0.25, 0.28, 0.30], [0.15, 0.12, 0.10], (1.0, 1.0), True),
    ("zombie_suit", 1, [0.22, 0.22, 0.26], [0.18, 0.18, 0.20], [0.05, 0.05, 0.05], (1.05, 1.03), True),
    ("zombie_nurse", 2, [0.75, 0.85, 0.85], [0.70, 0.80, 0.80], [0.30, 0.20, 0.10], (0.9, 0.96), True),
]

HIP = 0.95
SHOULDER = 0.58  # above the hips


def mesh(mesh_name, color, size, center=(0, 0, 0)):
    return {"type": "MeshRenderer", "m_mesh": mesh_name, "m_color": color, "m_size": list(size), "m_center": list(center)}


def figure(skin, shirt, trousers, hair, w, h):
    """The limbs as children: pivots at shoulders and hips, hanging down."""
    def limb(name, pos, color, length, thick, end_color, end_size):
        comps = [mesh("capsule", color, (thick, length, thick), (0, -length / 2, 0))]
        return {"name": name, "position": list(pos), "components": comps,
                "children": [{"name": "End", "position": [0, -length, 0],
                              "components": [mesh("sphere", end_color, end_size)]}]}

    torso_w, torso_h = 0.46 * w, 0.62 * h
    body = [
        {"name": "Torso", "components": [mesh("box", shirt, (torso_w, torso_h, 0.26 * w), (0, torso_h / 2, 0))]},
        {"name": "Belt", "components": [mesh("box", trousers, (torso_w * 1.02, 0.12, 0.27 * w), (0, 0.04, 0))]},
        {"name": "Neck", "components": [mesh("cylinder", skin, (0.12, 0.1, 0.12), (0, torso_h + 0.04, 0))]},
        {"name": "Head", "position": [0, torso_h + 0.24 * h, 0],
         "components": [mesh("sphere", skin, (0.3, 0.32, 0.3))],
         "children": [{"name": "Hair", "components": [mesh("sphere", hair, (0.32, 0.2, 0.32), (0, 0.09, -0.02))]},
                      {"name": "Eyes", "components": [mesh("box", [0.1, 0.1, 0.12], (0.16, 0.04, 0.02), (0, 0.03, 0.15))]}]},
        limb("ArmL", (-(torso_w / 2 + 0.07), torso_h - 0.04, 0), shirt, 0.58 * h, 0.13, skin, (0.11, 0.11, 0.11)),
        limb("ArmR", (torso_w / 2 + 0.07, torso_h - 0.04, 0), shirt, 0.58 * h, 0.13, skin, (0.11, 0.11, 0.11)),
    ]
    legs = [
        limb("LegL", (-0.12 * w, 0, 0), trousers, HIP * h - 0.05, 0.17 * w, [0.12, 0.1, 0.1], (0.16, 0.1, 0.26)),
        limb("LegR", (0.12 * w, 0, 0), trousers, HIP * h - 0.05, 0.17 * w, [0.12, 0.1, 0.1], (0.16, 0.1, 0.26)),
    ]
    return body, legs


def body_part(mass):
    """A ragdoll part's own body: comes to rest and sleeps where it fell."""
    return {"type": "RigidBody", "m_mass": mass, "m_drag": 2.5, "m_angularDrag": 1.5, "m_canSleep": True}


def ball_joint(connected, anchor, axis, swing_axis, swing1, swing2, twist):
    return {"type": "ConeTwistJoint", "m_connectedBody": {"ref": connected}, "m_anchor": list(anchor),
            "m_axis": list(axis), "m_swingAxis": list(swing_axis), "m_swing1Limit": swing1,
            "m_swing2Limit": swing2, "m_twistLimit": twist}


def ragdoll_figure(skin, shirt, trousers, hair, w, h):
    """The same figure as jointed bodies: hips and torso are the main body; head, arms and
    thighs hang on ball joints, shins on knee hinges. Limbs lie a little apart."""
    torso_w, torso_h = 0.46 * w, 0.62 * h
    leg = HIP * h - 0.05
    thigh, shin = leg * 0.5, leg * 0.5

    def limb_mesh(color, length, thick):
        return mesh("capsule", color, (thick, length, thick), (0, -length / 2, 0))

    def limb_collider(length, thick):
        return {"type": "BoxCollider", "m_size": [thick, length, thick], "m_center": [0, -length / 2, 0]}

    def arm(name, x, angle):
        length = 0.58 * h
        return {"name": name, "position": [x, torso_h - 0.04, 0], "rotation": [0, 0, angle],
                "components": [limb_mesh(shirt, length, 0.13), limb_collider(length, 0.13), body_part(3.5),
                               ball_joint("Ragdoll", (0, 0, 0), (0, -1, 0), (1, 0, 0), 80, 70, 40)],
                "children": [{"name": "End", "position": [0, -length, 0],
                              "components": [mesh("sphere", skin, (0.11, 0.11, 0.11))]}]}

    def leg_part(name, x, angle):
        shin_part = {"name": "Shin", "position": [0, -thigh, 0],
                     "components": [limb_mesh(trousers, shin, 0.16 * w), limb_collider(shin, 0.16 * w), body_part(4),
                                    {"type": "HingeJoint", "m_connectedBody": {"ref": "Ragdoll/" + name},
                                     "m_anchor": [0, 0, 0], "m_axis": [1, 0, 0],
                                     "m_lowerLimit": 0, "m_upperLimit": 140}],
                     "children": [{"name": "End", "position": [0, -shin, 0],
                                   "components": [mesh("sphere", [0.12, 0.1, 0.1], (0.16, 0.1, 0.26))]}]}
        return {"name": name, "position": [x, 0, 0], "rotation": [0, 0, angle],
                "components": [limb_mesh(trousers, thigh, 0.18 * w), limb_collider(thigh, 0.18 * w), body_part(8),
                               ball_joint("Ragdoll", (0, 0, 0), (0, -1, 0), (0, 0, 1), 70, 35, 15)],
                "children": [shin_part]}

    head_y = torso_h + 0.24 * h
    head = {"name": "Head", "position": [0, head_y, 0],
            "components": [mesh("sphere", skin, (0.3, 0.32, 0.3)), {"type": "SphereCollider", "m_radius": 0.16},
                           body_part(5), ball_joint("Ragdoll", (0, torso_h - head_y, 0), (0, 1, 0), (0, 0, 1), 40, 40, 45)],
            "children": [{"name": "Hair", "components": [mesh("sphere", hair, (0.32, 0.2, 0.32), (0, 0.09, -0.02))]},
                         {"name": "Eyes", "components": [mesh("box", [0.1, 0.1, 0.12], (0.16, 0.04, 0.02), (0, 0.03, 0.15))]},
                         {"name": "Neck", "components": [mesh("cylinder", skin, (0.12, 0.1, 0.12), (0, torso_h + 0.04 - head_y, 0))]}]}
    main = {"type": "RigidBody", "m_mass": 20, "m_drag": 2.5, "m_angularDrag": 1.5, "m_canSleep": True,
            "m_collisionDetection": "ContinuousSpeculative"}
    return {
        "name": "Ragdoll", "active": False, "layer": "People", "position": [0, HIP * h, 0],
        "components": [main],
        "children": [
            {"name": "Torso", "components": [mesh("box", shirt, (torso_w, torso_h, 0.26 * w), (0, torso_h / 2, 0)),
                                             {"type": "BoxCollider", "m_size": [torso_w, torso_h, 0.26 * w],
                                              "m_center": [0, torso_h / 2, 0]}]},
            {"name": "Belt", "components": [mesh("box", trousers, (torso_w * 1.02, 0.12, 0.27 * w), (0, 0.04, 0))]},
            head,
            arm("ArmL", -(torso_w / 2 + 0.07), -25), arm("ArmR", torso_w / 2 + 0.07, 25),
            leg_part("LegL", -0.12 * w, -8), leg_part("LegR", 0.12 * w, 8),
        ],
    }


def person(name, skin_index, shirt, trousers, hair, build, zombie):
    w, h = build
    skin = (ZOMBIE_SKINS[skin_index % len(ZOMBIE_SKINS)] if zombie else SKINS[skin_index])
    hip = HIP * h
    body, legs = figure(skin, shirt, trousers, hair, w, h)
    if zombie:
        for part in (body[4], body[5]):
            part["rotation"] = [0, 0, 0]
    model = {
        "name": "Model",
        "components": [
            {"type": "Animator", "m_floatParameters": ["Speed"], "m_boolParameters": ["Zombie"],
             "m_states": [
                 {"name": "ZombieWalk", "when": ["Zombie", "Speed < 3"]},
                 {"name": "ZombieRun", "when": ["Zombie"]},
                 {"name": "Idle", "when": ["Speed < 0.1"]},
                 {"name": "Walk", "when": ["Speed < 3"]},
                 {"name": "Run"}]},
            {"type": "ProceduralGait", "m_body": {"ref": "Model/Body"},
             "m_leftArm": {"ref": "Model/Body/ArmL"}, "m_rightArm": {"ref": "Model/Body/ArmR"},
             "m_leftLeg": {"ref": "Model/LegL"}, "m_rightLeg": {"ref": "Model/LegR"},
             "m_poses": [
                 {"state": "Walk", "stride": 28, "armSwing": 24, "cadence": 0.85, "bounce": 0.04, "lean": 3, "fullSpeed": 1.2},
                 {"state": "Idle", "stride": 0, "armSwing": 0, "cadence": 0, "bounce": 0, "lean": 0},
                 {"state": "Run", "stride": 45, "armSwing": 55, "cadence": 0.45, "bounce": 0.1, "lean": 14, "fullSpeed": 4},
                 {"state": "ZombieWalk", "stride": 16, "armSwing": 6, "armRaise": 80, "cadence": 0.7, "bounce": 0.07,
                  "lean": 12, "fullSpeed": 1.0},
                 {"state": "ZombieRun", "stride": 34, "armSwing": 12, "armRaise": 85, "cadence": 0.4, "bounce": 0.12,
                  "lean": 20, "fullSpeed": 4}]}],
        "children": [{"name": "Body", "position": [0, hip, 0], "children": body},
                     {"name": "LegL", "position": [-0.12 * w, hip, 0], "components": legs[0]["components"],
                      "children": legs[0]["children"]},
                     {"name": "LegR", "position": [0.12 * w, hip, 0], "components": legs[1]["components"],
                      "children": legs[1]["children"]}],
    }
    ragdoll = ragdoll_figure(skin, shirt, trousers, hair, w, h)
    return {
        "name": name, "tag": "People", "layer": "People",
        "components": [
            {"type": "NavMeshAgent", "m_speed": 1, "m_acceleration": 8, "m_radius": 0.35, "m_height": 1.8,
             "m_areaMask": 1},
            {"type": "CapsuleCollider", "m_isTrigger": True, "m_radius": 0.5, "m_height": 1.9, "m_center": [0, 0.95, 0]},
            {"type": "OnTriggerAction"},
            {"type": "People", "m_carCollider": {"ref": ""}, "m_agent": {"ref": ""}, "m_animator": {"ref": "Model"},
             "m_mainRb": {"ref": "Ragdoll"}, "m_trigger": {"ref": ""},
             "m_bloodParticle": "crowd/fx/blood",
             "m_hitForward": 120, "m_hitUp": 60},
        ],
        "children": [model, ragdoll],
    }


def particles(name, position, color, end, size, speed, rate, lifetime, gravity, looping=True, burst=0):
    return {"name": name, "position": position, "components": [{
        "type": "ParticleSystem", "m_duration": 1.0, "m_looping": looping, "m_playOnAwake": False,
        "m_burstCount": burst, "m_rateOverTime": rate, "m_startLifetime": lifetime, "m_startSpeed": speed,
        "m_startSize": size, "m_startColor": color + [1], "m_colorOverLifetime": [color + [1], end + [0.6], end + [0]],
        "m_gravityModifier": gravity, "m_maxParticles": 80, "m_shapeRadius": 0.3}]}


# Damage stages, lightest first, then the fire and the explosion: children of a car model.
def damage_effects(length):
    front = [0, 0.9, length * 0.35]
    return [
        particles("Smoke Light", front, [0.85, 0.85, 0.85], [0.6, 0.6, 0.6], 0.5, 1.5, 12, 1.2, -0.2),
        particles("Smoke Dark", front, [0.3, 0.3, 0.3], [0.15, 0.15, 0.15], 0.7, 2.0, 18, 1.4, -0.3),
        particles("Smoke Black", front, [0.1, 0.1, 0.1], [0.05, 0.05, 0.05], 0.9, 2.5, 24, 1.6, -0.3),
        particles("Fire", front, [1.0, 0.55, 0.1], [0.9, 0.15, 0.05], 0.6, 2.5, 30, 0.6, -0.5),
        particles("Explosion", [0, 0.8, 0], [1.0, 0.8, 0.3], [0.4, 0.1, 0.05], 1.2, 9, 0, 0.7, 0.2, False, 60),
    ]


def with_damage_effects(model):
    """Adds the effect children to a car model and names them on its CarModel component."""
    body = next(c for c in model["children"] if c["name"] == "Body")
    size = next(c for c in body["components"] if c["type"] == "BoxCollider")["m_size"]
    names = {c["name"] for c in model["children"]}
    for fx in damage_effects(size[2]):
        if fx["name"] not in names:
            model["children"].append(fx)
    for c in model["components"]:
        if c["type"] == "CarModel":
            c["damageParticles"] = [{"ref": "Smoke Light"}, {"ref": "Smoke Dark"}, {"ref": "Smoke Black"}]
            c["firedParticles"] = {"ref": "Fire"}
            c["explosionParticles"] = {"ref": "Explosion"}
    return model


def car_part(name, color, size, center, layer=None, material=None):
    part = {"name": name, "components": [mesh("box", color, size, center)]}
    if material:
        part["components"][0]["m_material"] = material
    if layer:
        part["layer"] = layer
    return part


# Police models by threat, weakest-looking first: name, body, cabin, size (w, h, l), top speed, zombie
POLICE = [
    ("patrol", [0.95, 0.95, 0.97], [0.1, 0.15, 0.45], (1.7, 0.6, 3.6), 62, False),
    ("interceptor", [0.08, 0.1, 0.2], [0.92, 0.92, 0.95], (1.8, 0.55, 3.9), 68, False),
    ("suv", [0.12, 0.12, 0.14], [0.12, 0.12, 0.14], (2.0, 0.8, 4.0), 66, False),
    ("swat", [0.05, 0.07, 0.12], [0.05, 0.07, 0.12], (2.3, 1.1, 4.6), 72, False),
    ("patrol_rusty", [0.55, 0.5, 0.42], [0.2, 0.25, 0.2], (1.7, 0.6, 3.6), 62, True),
    ("interceptor_rusty", [0.3, 0.28, 0.22], [0.5, 0.48, 0.4], (1.8, 0.55, 3.9), 68, True),
    ("suv_rusty", [0.25, 0.3, 0.2], [0.25, 0.3, 0.2], (2.0, 0.8, 4.0), 66, True),
    ("swat_rusty", [0.18, 0.22, 0.16], [0.18, 0.22, 0.16], (2.3, 1.1, 4.6), 72, True),
]


# The body's collider starts this far above the car's origin, as on the player's car: at ride
# height the origin is under a tenth of a metre over the road, so a box reaching lower meets a
# 0.15 m kerb with its face and stops the car dead instead of letting the wheels climb it.
BODY_FLOOR = 0.15


def police_model(base, name, body, cabin, size, top, zombie):
    m = without_saw_ring(json.loads(json.dumps(base)))
    m["name"] = "Police Model " + name
    m.pop("id", None)
    w, h, l = size
    for c in m["components"]:
        if c["type"] == "CarModel":
            c["m_maxSpeed"] = top
            c["turnForce"] = 3.5
    for child in m["children"]:
        if child["name"] == "Body":
            child["layer"] = "Car"
            child["components"] = [
                {"type": "BoxCollider", "m_size": [w, h, l], "m_center": [0, BODY_FLOOR + h / 2, 0]},
                mesh("box", body, (w, h, l), (0, h / 2 + 0.05, 0))]
            child["children"] = [
                car_part("Cabin", cabin, (w * 0.85, 0.5, l * 0.48), (0, h + 0.3, -0.2)),
                car_part("Windscreen", [0.15, 0.2, 0.28], (w * 0.78, 0.38, 0.06), (0, h + 0.32, l * 0.24 - 0.2)),
                car_part("Stripe", [0.1, 0.2, 0.7] if not zombie else [0.4, 0.1, 0.1], (w * 1.01, 0.14, l * 0.7),
                         (0, h * 0.55, -0.1)),
                car_part("Bumper", [0.1, 0.1, 0.1], (w * 1.02, 0.25, 0.2), (0, 0.2, l / 2)),
                car_part("Light Bar", [0.15, 0.15, 0.18], (w * 0.6, 0.12, 0.3), (0, h + 0.6, -0.2)),
                car_part("Light Red", [1, 0.1, 0.1], (w * 0.28, 0.14, 0.28), (-w * 0.16, h + 0.68, -0.2), material="Unlit"),
                car_part("Light Blue", [0.1, 0.3, 1], (w * 0.28, 0.14, 0.28), (w * 0.16, h + 0.68, -0.2), material="Unlit"),
            ]
            if w > 2.1:  # the armoured one carries a ram
                child["children"].append(car_part("Ram", [0.3, 0.3, 0.32], (w * 1.05, 0.5, 0.3), (0, 0.45, l / 2 + 0.15)))
    # The light bar flashes through two glows the lights component plays in turn.
    m["children"].append(particles("Glow Red", [-w * 0.16, h + 0.9, -0.2], [1, 0.15, 0.1], [1, 0.1, 0.1], 0.9, 0.5, 0,
                                   0.25, 0, False, 6))
    m["children"].append(particles("Glow Blue", [w * 0.16, h + 0.9, -0.2], [0.2, 0.4, 1], [0.1, 0.2, 1], 0.9, 0.5, 0,
                                   0.25, 0, False, 6))
    m["components"].append({"type": "PoliceCarLights", "m_redLights": [{"ref": "Glow Red"}],
                            "m_blueLights": [{"ref": "Glow Blue"}]})
    return with_damage_effects(m)


POLICE_CAR = {
    "name": "PoliceCar", "tag": "PoliceCar", "layer": "Car",
    "components": [
        {"type": "RigidBody", "m_mass": 100, "m_angularDrag": 3, "m_collisionDetection": "ContinuousSpeculative"},
        {"type": "SphereCarController", "m_groundLayer": ["Ground"], "m_carRB": {"ref": ""},
         "m_carModelParent": {"ref": "Model"}, "m_autoForward": False, "m_speedMultiplier": 1,
         "m_defaultCarModel": "police/police_model_patrol"},
        {"type": "PoliceCarFollower", "m_agentToInstantiate": "police/police_agent", "m_maxDist": 5,
         "m_bonusSpeed": 1.5, "m_minBoost": 0.3},
        {"type": "LifeHandler", "defaultMaxLife": 4, "sphereCarController": {"ref": ""}},
    ],
    "children": [{"name": "Model"}],
}

POLICE_AGENT = {"name": "PoliceAgent", "components": [
    {"type": "NavMeshAgent", "m_speed": 15, "m_acceleration": 30, "m_radius": 1.0, "m_areaMask": 8},
    {"type": "PoliceCarAgent", "m_maxTargetForward": 5}]}


def heli_box(name, pos, size, color, rot=None):
    o = {"name": name, "position": pos, "components": [mesh("box", color, size)]}
    if rot:
        o["rotation"] = rot
    return o


HELICOPTER = {
    "name": "Helicopter",
    "components": [{"type": "Helicopter", "m_topRotor": {"ref": "Top Rotor"}, "m_tailRotor": {"ref": "Tail Rotor"},
                    "m_rotationSpeed": 900, "m_speed": 20}],
    "position": [0, -50, 0],
    "children": [
        {"name": "Cabin", "components": [mesh("capsule", [0.08, 0.12, 0.3], (2.2, 1.1, 2.2), (0, 1.6, 0))],
         "rotation": [90, 0, 0]},
        heli_box("Windows", [0, 1.9, 1.3], [1.6, 0.7, 0.8], [0.5, 0.7, 0.9]),
        heli_box("Stripe", [0, 1.6, 0], [2.25, 0.25, 2.6], [0.95, 0.95, 0.95]),
        heli_box("Tail", [0, 1.9, -3.2], [0.35, 0.35, 4.0], [0.08, 0.12, 0.3]),
        heli_box("Fin", [0, 2.5, -5.0], [0.1, 1.0, 0.6], [0.08, 0.12, 0.3]),
        heli_box("Skid L", [-0.8, 0.3, 0], [0.12, 0.12, 3.0], [0.2, 0.2, 0.2]),
        heli_box("Skid R", [0.8, 0.3, 0], [0.12, 0.12, 3.0], [0.2, 0.2, 0.2]),
        {"name": "Top Rotor", "position": [0, 2.9, 0], "rotation": [-90, 0, 0], "children": [
            heli_box("Blade A", [0, 0, 0], [9.0, 0.5, 0.06], [0.15, 0.15, 0.15]),
            heli_box("Blade B", [0, 0, 0], [0.5, 9.0, 0.06], [0.15, 0.15, 0.15])]},
        {"name": "Tail Rotor", "position": [0.25, 2.5, -5.1], "children": [
            heli_box("Blade A", [0, 0, 0], [0.05, 1.6, 0.2], [0.15, 0.15, 0.15]),
            heli_box("Blade B", [0, 0, 0], [0.05, 0.2, 1.6], [0.15, 0.15, 0.15])]},
        {"name": "Searchlight", "position": [0, 0.9, 1.5],
         "components": [mesh("sphere", [1, 1, 0.8], (0.4, 0.4, 0.4))]},
    ],
}

LEVEL_POLICE = {
    "name": "Police",
    "components": [{"type": "CopsCarManager", "m_originalCar": "police/police_car", "m_offset": 50,
                    "m_helicopter": {"ref": "Helicopter"}}],
    "children": [{"template": "police/helicopter", "name": "Helicopter"}],
}


# The player's saw ring: four saws at the car's corners, horizontal blades at bumper height.
# A saw is scaled to 0.5 when it switches on and its blade (child 1) from 60 up to 220 as it
# grows, so the blade's parts are drawn in hundredths: 0.72 m across at 60, 2.6 m at 220.
SAW_CORNERS = [("FL", -0.8, 1.5, -135), ("FR", 0.8, 1.5, -45), ("RL", -0.8, -1.4, 135), ("RR", 0.8, -1.4, 45)]
BLADE_REACH = 1.7  # saw-local distance from the corner to the blade's centre (0.85 m at scale 0.5)
STEEL, TOOTH, HUB, ARM = [0.78, 0.8, 0.84], [0.42, 0.43, 0.48], [0.85, 0.12, 0.1], [0.25, 0.26, 0.3]


def saw(corner, x, z, yaw):
    d, t = 0.024, 0.0018  # blade diameter and thickness in blade units
    teeth = []
    for k in range(8):
        a = k * 45
        r = d * 0.52
        teeth.append({"name": "Tooth%d" % k, "rotation": [0, 0, a],
                      "position": [round(r * math.cos(math.radians(a)), 5), round(r * math.sin(math.radians(a)), 5), 0],
                      "components": [mesh("box", TOOTH, (d * 0.16, d * 0.09, t * 0.8))]})
    blade = {"name": "Blade", "tag": "Sawblade", "position": [BLADE_REACH, 0, 0], "rotation": [-90, 0, 0],
             "components": [{"type": "BoxCollider", "m_size": [d * 0.8, d * 0.8, t * 4]}],
             "children": [{"name": "Disc", "rotation": [90, 0, 0],
                           "components": [mesh("cylinder", STEEL, (d, t, d))]},
                          {"name": "Hub", "rotation": [90, 0, 0],
                           "components": [mesh("cylinder", HUB, (d * 0.3, t * 2.2, d * 0.3))]}] + teeth}
    arm = {"name": "Arm", "components": [mesh("box", ARM, (BLADE_REACH, 0.12, 0.18), (BLADE_REACH / 2, 0, 0)),
                                         mesh("cylinder", ARM, (0.3, 0.3, 0.3), (BLADE_REACH, 0.12, 0))]}
    return {"name": "Saw" + corner, "position": [x, 0.4, z], "rotation": [0, yaw, 0], "children": [arm, blade]}


def with_saw_ring(model):
    ring = {"name": "Saws", "components": [{"type": "Sawblades",
                                            "m_weaponList": [{"ref": "Saws/Saw" + c[0]} for c in SAW_CORNERS]}],
            "children": [saw(*c) for c in SAW_CORNERS]}
    model["children"] = [c for c in model["children"] if c["name"] != "Saws"] + [ring]
    return model


def without_saw_ring(model):
    """Computer cars are built from the player's model but carry no weapons."""
    model["children"] = [c for c in model["children"] if c["name"] != "Saws"]
    return model


def write(rel, tree, indent=None):
    path = os.path.join(DATA, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(tree, f, indent=indent, separators=(",", ": ") if indent else (",", ":"))
        f.write("\n")


LEVEL_CROWD = {"name": "Crowd", "components": [{"type": "CrowdManager", "m_groundLayer": ["Ground"]}]}


def main():
    for p in PEOPLE:
        write("crowd/" + p[0], person(*p), indent=1)
    write("crowd/level_crowd", LEVEL_CROWD, indent=1)
    with open(os.path.join(DATA, "gameplay", "car_model_default.json")) as f:
        base = with_saw_ring(json.load(f))
    write("gameplay/car_model_default", base, indent=2)
    for p in POLICE:
        write("police/police_model_" + p[0], police_model(base, *p))
    write("police/police_car", POLICE_CAR, indent=1)
    write("police/police_agent", POLICE_AGENT, indent=1)
    write("police/helicopter", HELICOPTER, indent=1)
    write("police/level_police", LEVEL_POLICE, indent=1)


if __name__ == "__main__":
    main()
