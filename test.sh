#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ and runs every test through ctest; then builds the tests where threads meet
# (label "threads", listed in tests/CMakeLists.txt) with ThreadSanitizer into build-tsan/ and
# runs them, so a data race fails the run; then, when clang is installed, builds the fuzz
# targets in build-fuzz/ and runs each briefly (fuzz/run.sh; QUORVEL_FUZZ_SECONDS sets how
# long, 0 skips it). The exit code is the result.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup
# The checked tree, the thread-checked tests, the fuzz tree and the compiler cache take about
# 3.5 GB together; say so up front when the disk cannot hold them instead of failing half-way
# through the build. The cache is kept to a size that leaves room for the trees.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-2G}"
free_mb=$(df -Pm . | awk 'NR == 2 {print $4}')
if [ -n "$free_mb" ] && [ "$free_mb" -lt 3500 ]; then
  echo "test.sh: only ${free_mb} MB free on the disk of $(pwd); the build needs about 3500 MB" >&2
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
(
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd build-asan
  ctest --output-on-failure -j"$(nproc)"
)
# Only the threaded tests and what they link are built here (a few minutes on two cores).
# The tests read the sanitizer tree's generated assets, so the sound library is not made twice.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TSAN=ON -DQUORVEL_BENCH=OFF \
  -DQUORVEL_TEST_ASSETS_DIR="$PWD/build-asan/assets"
cmake --build build-tsan -j"$(nproc)" --target quorvel_thread_tests
(
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
  cd build-tsan
  ctest -L threads --output-on-failure -j"$(nproc)"
)
fuzz_seconds="${QUORVEL_FUZZ_SECONDS:-15}"
if [ "$fuzz_seconds" != 0 ]; then
  ./fuzz/run.sh "$fuzz_seconds"
fi
