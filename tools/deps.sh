#!/usr/bin/env bash
# Installs the Debian packages that a make target needs, when they are missing.
set -euo pipefail

build=(cmake ninja-build ccache g++ pkg-config juce-modules-source juce-tools
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libxext-dev libgl-dev libasound2-dev libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev
    fonts-dejavu-core)
lint=(clang-format python3)
gui=(xvfb xauth openbox x11-utils imagemagick xdotool)
assets=(python3-pil fonts-dejavu-core)
hosts=(qtractor jackd1 ardour xvfb openbox xdotool x11-utils imagemagick python3)
bench=(libbenchmark-dev libfluidsynth-dev pkg-config)
fuzz=(clang-14 libclang-rt-14-dev llvm-14)
windows=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 dpkg-dev)
demo=(timgm6mb-soundfont xdotool)

case "${1:-build}" in
    build) wanted=("${build[@]}") ;;
    lint) wanted=("${lint[@]}") ;;
    gui) wanted=("${gui[@]}") ;;
    assets) wanted=("${assets[@]}") ;;
    hosts) wanted=("${hosts[@]}") ;;
    bench) wanted=("${bench[@]}") ;;
    fuzz) wanted=("${fuzz[@]}") ;;
    windows) wanted=("${windows[@]}") ;;
    demo) wanted=("${demo[@]}") ;;
    *) echo "deps.sh: unknown set '$1'" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
