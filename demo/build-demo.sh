#!/usr/bin/env bash
# Builds the demo show into BUILD_DIR/demo: generates its media with ffmpeg's
# synthetic sources, its Flash movies with swflogo (a logo animation) and
# swfstars (a scripted star field) and its MIDI song with miditune (no
# third-party media),
# builds the show with showpack, lists it, and plays it when the player has
# been built.
#   demo/build-demo.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
out="$build/demo"
media="$out/media"
mkdir -p "$media"
cp "$here/show.json" "$out/show.json"

# name  ffmpeg source  extra output options
generate() {
  local name=$1 source=$2; shift 2
  [ -s "$media/$name" ] && return 0
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "$source" "$@" "$media/$name.tmp.${name##*.}"
  mv "$media/$name.tmp.${name##*.}" "$media/$name"
}
generate mandelbrot.jpg "mandelbrot=size=1600x1200:maxiter=256" -frames:v 1 -q:v 3
generate testsrc.jpg "testsrc2=size=1280x720" -frames:v 1 -q:v 3
generate gradients.jpg "gradients=size=1920x1080:speed=0.01:seed=7" -frames:v 1 -q:v 3
generate carpet.jpg "sierpinski=size=1280x720:seed=3:type=carpet" -frames:v 1 -q:v 3
generate banner.jpg "gradients=size=447x73:seed=3" -frames:v 1 -q:v 3
generate clip.mpg "testsrc2=size=640x360:rate=25:duration=5" -c:v mpeg1video -q:v 4
generate tone.mp3 "sine=frequency=440:duration=10" -c:a libmp3lame -q:a 6
# The Flash items, written by the project's own SWF writer, and the MIDI song,
# by its MIDI writer.
"$build/swflogo" "$media/logo.swf"
"$build/swfstars" "$media/stars.swf"
"$build/miditune" "$media/tune.mid"

player="$build/showplayer"
if [ ! -x "$player" ]; then
  # Until the player is built, the show carries a placeholder program so that
  # its package can be built and inspected.
  player=$(type -P true)
fi
"$build/showpack" build "$out/show.json" -o "$out/demo-show" --player "$player"
"$build/showpack" info "$out/demo-show"
if [ "$player" = "$build/showplayer" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: the demo show is $out/demo-show; run it on a desktop."
  else
    echo "Playing the demo show full screen: a key, a click or a mouse movement ends it."
    "$out/demo-show"
  fi
fi
