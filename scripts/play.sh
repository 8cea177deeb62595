#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: in a window when a display
# exists, otherwise a headless demo run that prints its summary. Extra arguments go to nubra.
# Both start the local cross-promotion ad server (tools/adserver) on a free
# loopback port, so the publisher's own ads for its other games are served while playing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target nubra nubra-adserver
args=("$@")
# The local cross-promotion ad server on a free loopback port, so the publisher's own ads for
# its other games are served while playing and nothing reaches beyond this machine.
portfile=$(mktemp)
./build/release/bin/nubra-adserver --data data/adserver --port-file "$portfile" >/dev/null 2>&1 &
server=$!
save=""
trap 'kill "$server" 2>/dev/null || true; rm -f "$portfile"; [ -z "$save" ] || rm -rf "$save"' EXIT
for _ in $(seq 100); do
  [ -s "$portfile" ] && break
  sleep 0.05
done
ads=()
if [ -s "$portfile" ]; then
  # The web-view stand-in answers by itself: shown, then closed after a while.
  ads=(--ad-server "http://127.0.0.1:$(cat "$portfile")/" --web-view auto)
else
  echo "play.sh: the ad server did not start; playing without cross-promotion ads" >&2
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  # No screen: the headless demo plays the game loop through the screens (a level lost and
  # retried, lost and left, then won and paid with the multiplier; upgrades in between) and
  # prints the summary: money, upgrades and progression, then the whole final state.
  save=$(mktemp -d)
  ./build/release/bin/nubra --headless --seconds 71 --seed 3 --save-dir "$save" "${ads[@]}" \
    --script data/gameplay/loop_demo_scenario.json > "$save/summary.json"
  if command -v python3 > /dev/null; then
    python3 - "$save/summary.json" <<'PY'
import json, sys
text = open(sys.argv[1]).read()
state = json.loads(text[text.index("\n{") + 1:] if not text.startswith("{") else text)
p = state["panels"]
print("Game loop demo: money %d, upgrades weapon %d / armour %d / earnings %d, levels done %d (progression %d), games %d, keys %d"
      % (p["money"], p["upgrades"]["weapon"], p["upgrades"]["armour"], p["upgrades"]["moneyEarning"],
         p["totalLevelDone"], p["levelProgression"], p["totalGameDone"], p["keys"]))
PY
  else
    cat "$save/summary.json"
  fi
  exit 0
fi
./build/release/bin/nubra "${ads[@]}" "${args[@]}"
