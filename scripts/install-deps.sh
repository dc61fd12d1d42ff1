#!/usr/bin/env bash
# Installs the Debian 12 packages Korvanta needs to build, run and test,
# skipping what is already there. Uses sudo when not run as root.
set -euo pipefail

packages=(
    cmake g++ make pkg-config ccache clang-format
    qt6-base-dev qt6-image-formats-plugins libgl-dev
    libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
    ffmpeg libgtest-dev valgrind
    desktop-file-utils appstream
    xvfb xauth xdotool
    slurm-wlm munge
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
