#!/usr/bin/env bash
# Renders every account and photo library screen offscreen, light and dark, at 390×844 into
# build/screenshots/*.png, for looking at.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${QUILLORY_BUILD_DIR:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" --target quillory-screenshots -j"$(nproc)"
out="$root/build/screenshots"
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software "$build/tools/screenshots/quillory-screenshots" "$out"
ls "$out"
