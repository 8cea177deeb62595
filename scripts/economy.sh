#!/usr/bin/env bash
# The economy simulator in one command: builds the game, lets the autopilot play N levels
# (default 50) headless at a fixed step, writes build/economy/levels.csv and renders the
# plots (money and upgrades, ads, time per level) next to it. Extra arguments go to
# tools/economy/economy.py (e.g. --sdk-settings FILE --remote-config FILE --seed N).
set -euo pipefail
cd "$(dirname "$0")/.."
levels="${1:-50}"
shift || true
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target nubra nubra-adserver
# Debian's own python3: another one earlier on the path may not see Debian's matplotlib.
/usr/bin/python3 tools/economy/economy.py --levels "$levels" --binary build/release/bin/nubra --out build/economy "$@"
/usr/bin/python3 tools/economy/plot.py build/economy/levels.csv --title "$levels levels"
