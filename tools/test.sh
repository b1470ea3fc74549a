#!/usr/bin/env bash
# Installs what is missing for building, running and testing, builds, and
# runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

# A short fuzzing run of the logic from its seed corpus (clang, libFuzzer, sanitizers).
bash tools/fuzz.sh

# The logic under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEMPOLIX_SANITIZE=ON -DTEMPOLIX_BUILD_UI=OFF
cmake --build build-asan
ctest --test-dir build-asan -L logic --output-on-failure

# The race lists' worker threads under ThreadSanitizer.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEMPOLIX_SANITIZE_THREAD=ON -DTEMPOLIX_BUILD_UI=OFF
cmake --build build-tsan --target tst_csvbatch
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/lists/tsan-qt.supp" build-tsan/tests/lists/tst_csvbatch

# Everything, on the hardened release build: logic, widget, end-to-end, packaging.
# (tools/run.sh configures the same folder without the tests.)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
cmake --build build
ctest --test-dir build --output-on-failure -j2
