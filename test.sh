#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test through ctest; then, when clang is installed, builds the
# fuzz targets in build-fuzz/ and runs each briefly (fuzz/run.sh; QUORVEL_FUZZ_SECONDS sets how
# long, 0 skips it). The exit code is the result.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd build-asan
  ctest --output-on-failure -j"$(nproc)"
)
fuzz_seconds="${QUORVEL_FUZZ_SECONDS:-15}"
if [ "$fuzz_seconds" != 0 ]; then
  ./fuzz/run.sh "$fuzz_seconds"
fi
