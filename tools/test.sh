#!/usr/bin/env bash
# Installs what is missing for building, running and testing, builds, and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/legs.sh
leg_prefix="test.sh: "
leg "packages"
bash tools/install-deps.sh

leg "fuzzing"
# A short fuzzing run of the logic from its seed corpus (clang, libFuzzer, sanitizers).
bash tools/fuzz.sh

leg "address and undefined-behaviour sanitizers"
# The logic under AddressSanitizer and UndefinedBehaviorSanitizer.
# (The configurations are CMakePresets.json's.)
cmake --preset asan
cmake --build build-asan
ctest --test-dir build-asan -L logic --output-on-failure

leg "thread sanitizer"
# The race lists' worker threads under ThreadSanitizer.
cmake --preset tsan
cmake --build build-tsan --target tst_csvbatch
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/lists/tsan-qt.supp" build-tsan/tests/lists/tst_csvbatch

leg "release build"
# Everything, on the hardened release build: logic, widget, end-to-end, packaging.
cmake --preset release
cmake --build build
leg "release tests"
ctest --test-dir build --output-on-failure -j2
leg_end
