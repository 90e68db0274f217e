#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format clang-tidy
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick
  fonts-dejavu-core fonts-liberation2
  desktop-file-utils appstream
)
if [[ "${1:-}" == "--extra" ]]; then
  # Tools for benchmarking and fuzzing, and a dictionary to measure on; not needed to build or test.
  # wamerican: /usr/share/dict/words, the real dictionary of the Similar Words and Statistics benchmarks.
  packages+=(clang libclang-rt-14-dev hyperfine time python3 wamerican)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
