#!/usr/bin/env python3
"""Writes the street pickups the chunks lay (data/templates/gameplay/pickups/key.json and
cash.json): a spinning golden key and a stack of banknotes, each with an idle sparkle, a
burst when taken and a trigger the player's car drives through.

    python3 tools/pickupgen/build_pickups.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "data", "templates", "gameplay", "pickups")


def part(name, mesh, pos, size, color, rotation=None):
    o = {"name": name, "position": pos,
         "components": [{"type": "MeshRenderer", "m_mesh": mesh, "m_color": color, "m_size": size}]}
    if rotation:
        o["rotation"] = rotation
    return o


def sparkle(color):
    return {"name": "Sparkle", "position": [0, 1.2, 0], "components": [{
        "type": "ParticleSystem", "m_playOnAwake": True, "m_looping": True, "m_duration": 1, "m_rateOverTime": 6,
        "m_burstCount": 0, "m_startLifetime": 0.9, "m_startSpeed": 0.8, "m_startSize": 0.22, "m_startColor": color,
        "m_colorOverLifetime": [[1, 1, 1, 0], [1, 1, 1, 1], [1, 1, 1, 0]], "m_gravityModifier": -0.15,
        "m_shapeRadius": 0.7, "m_maxParticles": 16}]}


def burst(color):
    return {"name": "Burst", "position": [0, 1.1, 0], "components": [{
        "type": "ParticleSystem", "m_playOnAwake": False, "m_looping": False, "m_duration": 0.4, "m_burstCount": 40,
        "m_rateOverTime": 0, "m_startLifetime": 0.7, "m_startSpeed": 6.5, "m_startSize": 0.4, "m_startColor": color,
        "m_colorOverLifetime": [[1, 1, 1, 1], [1, 1, 1, 1], [1, 1, 1, 0]], "m_gravityModifier": 0.7,
        "m_maxParticles": 64}]}


def pickup(name, kind, model_parts, glow, burst_color):
    model = {"name": "Model", "position": [0, 1.1, 0], "components": [], "children": model_parts}
    shadow = part("Shadow", "cylinder", [0, 0.03, 0], [1.3, 0.02, 1.3], [0.05, 0.05, 0.08])
    return {"name": name, "layer": "Pickups",
            "comment": "Taken by the player's car driving through its trigger (its event reaches the level).",
            "components": [
                {"type": "BoxCollider", "m_isTrigger": True, "m_size": [2.4, 2.4, 2.4], "m_center": [0, 1.2, 0]},
                {"type": kind, "m_renderer": {"ref": "Model/Body"}, "m_loopPS": {"ref": "Sparkle"},
                 "m_collisionPS": {"ref": "Burst"}, "m_spinner": {"ref": "Model"}, "m_spinSpeed": 140}],
            "children": [shadow, model, sparkle(glow), burst(burst_color)]}


def key():
    gold, dark = [1.0, 0.78, 0.2], [0.75, 0.5, 0.08]
    parts = [
        part("Body", "cylinder", [-0.45, 0, 0], [0.8, 0.16, 0.8], gold, [90, 0, 0]),
        part("Hole", "cylinder", [-0.45, 0, 0], [0.36, 0.18, 0.36], dark, [90, 0, 0]),
        part("Shaft", "box", [0.35, 0, 0], [1.0, 0.18, 0.16], gold),
        part("Tooth A", "box", [0.62, -0.16, 0], [0.14, 0.3, 0.16], gold),
        part("Tooth B", "box", [0.82, -0.12, 0], [0.14, 0.22, 0.16], gold),
    ]
    return pickup("Key", "CollectibleKey", parts, [1, 0.9, 0.4, 1], [1, 0.85, 0.3, 1])


def cash():
    parts = []
    greens = [[0.24, 0.62, 0.3], [0.3, 0.72, 0.36], [0.26, 0.66, 0.32]]
    for i in range(4):
        parts.append(part("Body" if i == 0 else f"Note {i}", "box", [0.03 * (i % 2), -0.3 + i * 0.13, 0.02 * i],
                          [1.1, 0.12, 0.55], greens[i % 3], [0, 8 * (i - 1.5), 0]))
    parts.append(part("Band", "box", [0, -0.1, 0], [0.2, 0.52, 0.58], [0.95, 0.85, 0.4]))
    return pickup("Cash", "CollectibleSoftCurrency", parts, [0.6, 1, 0.6, 1], [0.5, 1, 0.45, 1])


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, tree in (("key", key()), ("cash", cash())):
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(tree, f, indent=1)
            f.write("\n")
    print("wrote the key and cash pickups under", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
