#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: in a window when a display
# exists, otherwise a headless demo run that prints its summary. Extra arguments go to nubra.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target nubra
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  # No screen: the headless demo starts the first level, drives the car along a boulevard
  # across several cells of the streamed city and prints the level summary.
  args=(--headless --script data/gameplay/city_demo_scenario.json)
fi
exec ./build/release/bin/nubra "${args[@]}"
