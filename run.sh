#!/usr/bin/env bash
# Installs what is missing, builds a Release build into build/ and runs the app.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=OFF > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j"$(nproc)" || exit 1
exec build/quorvel "$@"
