#!/usr/bin/env bash
# Installs what is needed, builds VESK in build/ (or the directory given as
# BUILD_DIR) and runs every test. Extra CMake arguments may be given in
# CMAKE_ARGS, e.g. CMAKE_ARGS=-DVESK_SANITIZE=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build}
jobs=$(nproc)
# Release by default: debug information makes the CGAL sources a third
# slower to compile. CMAKE_ARGS may override the build type.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVESK_BUILD_BENCH=ON ${CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
# Every test binary is one CTest test. The program tests, which drive windows
# with real input, each have an X server of their own and mostly wait on it,
# so twice as many tests as processors run at once.
bash scripts/with-display.sh ctest --test-dir "$build" --output-on-failure -j $((2 * jobs))
