#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, only those missing,
# so a warm machine pays nothing. Safe to run again and again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy ccache lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev librecast-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libstb-dev fonts-dejavu-core
  nlohmann-json3-dev libplist-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
  xvfb xauth
  python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
