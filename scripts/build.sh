#!/usr/bin/env bash
# build.sh [TARGET...]: installs what a fresh machine lacks, then configures and builds into
# build/ the targets named (scripts/run.sh builds only what it runs), or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
# OMBRIX_WERROR=ON in the environment (as .ci/run sets it) makes warnings errors, in an existing
# build folder as well.
options=()
if [ -n "${OMBRIX_WERROR:-}" ]; then
  options+=(-DOMBRIX_WERROR="$OMBRIX_WERROR")
fi
# Where ccache is at hand, a fresh clone's first build reuses what another tree compiled.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
  cmake -S . -B build "${options[@]}"
fi
targets=()
(($#)) && targets=(--target "$@")
cmake --build build --parallel "$(nproc)" "${targets[@]}"
