#!/usr/bin/env bash
# Installs what is missing, builds the game and plays it: in a window when a display
# exists, otherwise a headless demo run that prints its summary. Extra arguments go to nubra.
# A window run also starts the local cross-promotion ad server (tools/adserver) on a free
# loopback port, so the publisher's own ads for its other games are served while playing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target nubra nubra-adserver
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  # No screen: the headless demo starts the first level, drives the car along a boulevard
  # across several cells of the streamed city and prints the level summary.
  args=(--headless --script data/gameplay/city_demo_scenario.json)
  exec ./build/release/bin/nubra "${args[@]}"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  portfile=$(mktemp)
  ./build/release/bin/nubra-adserver --data data/adserver --port-file "$portfile" >/dev/null &
  server=$!
  trap 'kill "$server" 2>/dev/null || true; rm -f "$portfile"' EXIT
  for _ in $(seq 100); do
    [ -s "$portfile" ] && break
    sleep 0.05
  done
  if [ -s "$portfile" ]; then
    # The web-view stand-in answers by itself in a window run: shown, then closed after a while.
    args=(--ad-server "http://127.0.0.1:$(cat "$portfile")/" --web-view auto "${args[@]}")
  else
    echo "play.sh: the ad server did not start; playing without cross-promotion ads" >&2
  fi
fi
./build/release/bin/nubra "${args[@]}"
