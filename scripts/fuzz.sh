#!/usr/bin/env bash
# Builds the package loader's fuzz target with clang's libFuzzer and runs it.
#   scripts/fuzz.sh [SECONDS]   (default 300)
# New inputs go to build-fuzz/corpus; those that reach code edges the committed
# corpus does not are merged into tests/fuzz/corpus (kept small: edges, not hit
# counts), which `make test` replays under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
out=build-fuzz
mkdir -p "$out/corpus" "$out/artifacts"

sources=$(sed -n '/^set(SHOWCORE_SOURCES/,/^)/p' CMakeLists.txt | grep -E '\.cpp$' | sed 's/^ *//')
clang++ -std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  tests/fuzz/PackageLoadFuzz.cpp $sources -o "$out/package_load_fuzzer"

"$out/package_load_fuzzer" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$out/artifacts/" "$out/corpus" tests/fuzz/corpus
"$out/package_load_fuzzer" -merge=1 -use_counters=0 tests/fuzz/corpus "$out/corpus"
