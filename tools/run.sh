#!/usr/bin/env bash
# Installs what building and running the program need, builds it, and starts it.
# The tests and what they need come with tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh build cli input ui

# Its own folder (CMakePresets.json): build/, with the tests, is tools/test.sh's.
cmake --preset run
cmake --build build-run --target tempolix
exec ./build-run/ui/tempolix
