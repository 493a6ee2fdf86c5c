#!/usr/bin/env bash
# Builds a fuzz target with clang's libFuzzer and runs it.
#   scripts/fuzz.sh [SECONDS] [TARGET]   (default 300 seconds; TARGET package, swf, midi or sound, default each in turn)
# New inputs go to build-fuzz/TARGET-corpus; those that reach code edges the
# committed corpus does not are merged into the committed corpus (kept small:
# edges, not hit counts), which `make test` replays under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
targets=${2:-"package swf midi sound"}
out=build-fuzz
mkdir -p "$out"
# The system libraries' own leaks (fontconfig's configuration) are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan-suppressions.txt:print_suppressions=0"

# The .cpp files of a `set(NAME ...)` list in the top CMakeLists.txt.
cmake_list() { sed -n "/^set($1/,/^)/p" CMakeLists.txt | grep -E '\.cpp$' | sed 's/^ *//'; }
platform_sources=$(cmake_list PLATFORM_SOURCES)

for target in $targets; do
  case "$target" in
    package) sources="tests/fuzz/PackageLoadFuzz.cpp $platform_sources $(cmake_list PACKAGE_SOURCES)"
             corpus=tests/fuzz/corpus; libs=""; max_len=65536 ;;
    swf)     sources="tests/fuzz/SwfLoadFuzz.cpp $platform_sources $(ls swf/*.cpp swf/script/*.cpp swf/sound/*.cpp swf/video/*.cpp swf/codec/*.cpp) audio/AudioMixer.cpp $(ls swf/render/*.cpp | grep -v -e MovieView -e MovieSound)"
             corpus=tests/fuzz/swf-corpus; max_len=262144
             libs="-fPIC $(pkg-config --cflags --libs zlib liblzma libturbojpeg Qt6Gui) $(pkg-config --cflags libavcodec libavutil)" ;;
    midi)    sources="tests/fuzz/MidiCheckFuzz.cpp audio/MidiFile.cpp"
             corpus=tests/fuzz/midi-corpus; libs=""; max_len=65536 ;;
    sound)   sources="tests/fuzz/SoundDecodeFuzz.cpp platform/RuntimeLibrary.cpp $(ls swf/sound/*.cpp swf/codec/*.cpp | grep -v MovieSoundMixer)"
             corpus=tests/fuzz/sound-corpus; libs=""; max_len=65536 ;;
    *) echo "fuzz.sh: unknown target $target (package, swf, midi or sound)" >&2; exit 2 ;;
  esac
  mkdir -p "$out/$target-corpus" "$out/$target-artifacts" "$out/$target-objects"
  # One object a source, compiled on every core, then linked.
  flags="-std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all"
  rm -f "$out/$target-objects"/*.o
  # shellcheck disable=SC2086
  printf '%s\n' $sources | xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} sh -c \
    'clang++ $1 $2 -Wno-unused-command-line-argument -c "$3" -o "$4/$(echo "$3" | tr / _).o"' _ "$flags" "$libs" {} "$out/$target-objects"
  # shellcheck disable=SC2086
  clang++ $flags "$out/$target-objects"/*.o $libs -o "$out/${target}_fuzzer"
  "$out/${target}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$out/$target-artifacts/" "$out/$target-corpus" "$corpus" 2>&1 | tail -5
  "$out/${target}_fuzzer" -merge=1 -use_counters=0 "$corpus" "$out/$target-corpus" 2>&1 | tail -2
done
