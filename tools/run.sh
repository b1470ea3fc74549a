#!/usr/bin/env bash
# Installs what building and running the program need, builds it, and starts it.
# The tests and what they need come with tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh build cli input ui

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build build --target tempolix
exec ./build/ui/tempolix
