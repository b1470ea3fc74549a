#!/usr/bin/env bash
# Tempolix as one HTML page: installs what is missing (tools/packages.d/web.txt),
# builds the workbook libraries from Debian's sources once (tools/web/build-deps.sh,
# cached), compiles the logic library and the list engine to WebAssembly with
# Debian's emscripten into build-web/tempolix.html (both modules embedded; it
# opens from file:// and makes no network request), and runs the page's
# tests: the logic's typed entries under Node, and the page in a headless
# Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh web

# Debian's emscripten finds its JavaScript modules (acorn) in Debian's Node
# folder, which a Node.js from elsewhere does not search by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
deps="$(bash tools/web/build-deps.sh)"
# emcmake would run the tests under "node --experimental-wasm-threads", an
# option that today's Node refuses. The libraries are found under $deps.
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" -DCMAKE_FIND_ROOT_PATH="$deps"
cmake --build build-web
echo "build-web/tempolix.html: $(stat -c %s build-web/tempolix.html) bytes"
ctest --test-dir build-web --output-on-failure -j2
