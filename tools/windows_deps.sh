#!/usr/bin/env bash
# Builds the image and audio codecs that the Windows modules link statically,
# from the distribution's own source packages, into build/windows/deps/prefix.
# Each codec is built once; a finished one leaves a stamp and is skipped.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
deps="$repo/build/windows/deps"
prefix="$deps/prefix"
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"
jobs="${JOBS:-4}"
[ "$jobs" -le 4 ] || jobs=4

packages=(libogg libvorbis flac libpng1.6/bookworm libjpeg-turbo)

mkdir -p "$deps/src" "$deps/build" "$deps/stamps" "$prefix"

# A deb-src entry for each binary entry the machine already uses, in a private
# apt configuration so that the system's own stays as it is.
apt_options() {
    local apt="$deps/apt"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
    fi
    for f in /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*$/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    printf '%s\n' \
        "-o" "Dir::Etc::SourceList=$apt/sources.list" \
        "-o" "Dir::Etc::SourceParts=$apt/sources.list.d" \
        "-o" "Dir::State::Lists=$apt/lists" \
        "-o" "Dir::Cache=$apt/cache"
}

fetch_sources() {
    local missing=()
    for pkg in "${packages[@]}"; do
        local name="${pkg%%/*}"
        compgen -G "$deps/src/$name-*/CMakeLists.txt" >/dev/null || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local opts
    mapfile -t opts < <(apt_options)
    apt-get "${opts[@]}" update -qq
    (cd "$deps/src" && apt-get "${opts[@]}" source -qq "${missing[@]}")
}

source_dir() {
    local dir
    for dir in "$deps/src/$1"-*/; do
        [ -f "$dir/CMakeLists.txt" ] && { echo "${dir%/}"; return 0; }
    done
    echo "windows_deps.sh: no source for $1" >&2
    return 1
}

# build_codec NAME STAMP [cmake options...]
build_codec() {
    local name="$1" stamp="$deps/stamps/$2"
    shift 2
    [ -f "$stamp" ] && return 0
    local src
    src="$(source_dir "$name")"
    local work="$deps/build/$name"
    rm -rf "$work"
    cmake -S "$src" -B "$work" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_TESTING=OFF \
        "$@" >"$work.log" 2>&1 || { cat "$work.log" >&2; return 1; }
    cmake --build "$work" -j "$jobs" >>"$work.log" 2>&1 || { tail -40 "$work.log" >&2; return 1; }
    cmake --install "$work" >>"$work.log" 2>&1 || { tail -40 "$work.log" >&2; return 1; }
    echo "windows_deps.sh: built $name"
    touch "$stamp"
}

# The framework's loader needs the library's private header, and declares the
# library inside a namespace of its own: boolean must be typedef'd there too,
# even when the Windows headers have declared theirs already (same type).
finish_jpeg() {
    local src
    src="$(source_dir libjpeg-turbo)"
    cp "$src/jpegint.h" "$prefix/include/"
    sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* always, whether or not rpcndr.h was read */|' "$prefix/include/jconfig.h"
}

fetch_sources
build_codec libogg ogg -DINSTALL_DOCS=OFF
build_codec libvorbis vorbis -DOGG_ROOT="$prefix"
build_codec flac flac -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DBUILD_CXXLIBS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DOGG_ROOT="$prefix"
build_codec libpng1.6 png -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build_codec libjpeg-turbo jpeg -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF
finish_jpeg
