#!/usr/bin/env bash
# The layers of the source tree point one way:
#   platform <- package <- toolkit / imaging / picshow / media <- controls <- player / options <- app, tools
#   platform <- package <- authoring (manifests, building and opening shows; no toolkit) <- tools, maker
#   swf, media, picshow, imaging, toolkit <- maker (showmaker's window) <- app
#   platform <- audio (the sound output and MIDI; no toolkit) <- media, swf, player, app, tools
#   platform <- swf (the SWF engine; only swf/render/ uses the toolkit) <- player, app, tools
# Each folder may include from itself and from the folders listed for it here;
# any other project include is reported and the check fails.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

declare -A allowed=(
  [platform]="platform"
  [audio]="audio platform"
  [package]="package platform"
  [toolkit]="toolkit package platform"
  [imaging]="imaging package platform"
  [picshow]="picshow imaging platform"
  [media]="media audio package platform"
  [swf]="swf audio platform"
  [controls]="controls toolkit package platform"
  [player]="player swf picshow imaging media audio toolkit package platform"
  [options]="options controls imaging toolkit package platform"
  [app]="app player swf options maker media audio picshow imaging toolkit controls package platform"
  [authoring]="authoring package platform"
  [tools]="tools authoring swf audio package platform"
  [maker]="maker authoring swf media audio picshow imaging toolkit package platform"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")"
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "layer order: $file includes from $target/" >&2
      status=1
    fi
  done < <(grep -rHE '^#include "[^/"]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
# The sound output is plain C++.
if grep -rlE '^#include <Q' audio --include='*.h' --include='*.cpp' 2>/dev/null; then
  echo "layer order: the files above use the toolkit in audio/" >&2
  status=1
fi
# The authoring core is plain C++: showpack runs without a display.
if grep -rlE '^#include <Q' authoring --include='*.h' --include='*.cpp' 2>/dev/null; then
  echo "layer order: the files above use the toolkit in authoring/" >&2
  status=1
fi
# The SWF engine outside its renderer is plain C++.
if grep -rlE '^#include <Q' swf --include='*.h' --include='*.cpp' 2>/dev/null | grep -v '^swf/render/'; then
  echo "layer order: the files above use the toolkit outside swf/render/" >&2
  status=1
fi
exit "$status"
