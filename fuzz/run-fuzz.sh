#!/usr/bin/env bash
# Builds the scene-loader fuzzer with clang-14 (libFuzzer, ASan, UBSan) and runs it for the
# given number of seconds (default 600), seeded with the real scene files and fuzz/seeds (values
# at the edges of what the loader takes).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
tools/install-deps.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCITYDRIVE_FUZZ=ON -DCITYDRIVE_TESTS=OFF -DCITYDRIVE_BENCH=OFF > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target scene_loader_fuzz
mkdir -p fuzz/corpus-work fuzz/artifacts
cp content/scenes/*.json fuzz/seeds/*.json fuzz/corpus-work/
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1
build-fuzz/fuzz/scene_loader_fuzz fuzz/corpus-work -max_total_time="$seconds" -max_len=65536 \
  -artifact_prefix=fuzz/artifacts/ -print_final_stats=1
