#!/usr/bin/env bash
# Formatting and the layer rule, over the project's own sources.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' | grep -v '^build/')
clang-format --dry-run -Werror "${sources[@]}"
python3 tools/check_layers.py
echo "lint: ${#sources[@]} files clean"
