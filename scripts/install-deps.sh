#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and benchmark.
# Idempotent: when everything is present it only checks and returns; the package
# lists are refreshed only when something is missing. Works as root or through sudo.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git
  # window toolkit and its picture plugins
  qt6-base-dev libqt6opengl6-dev qt6-image-formats-plugins libgl-dev fonts-dejavu-core fontconfig
  # the device fonts movies' text fields ask for by the player's names (_sans, _serif, _typewriter)
  fonts-noto-core
  # media engine, JPEG, pictures Qt lacks, Flash decompression, screen-saver flag
  libmpv-dev libturbojpeg0-dev libmagick++-6.q16-dev zlib1g-dev liblzma-dev libxss-dev libx11-dev libxrandr-dev
  # sound the player makes itself: the sound server's client library, MIDI
  # songs on FluidSynth with a General MIDI sound font (headers only at build time)
  libpulse-dev libfluidsynth-dev timgm6mb-soundfont
  # movies' compressed sounds: MP3, Nellymoser (FFmpeg's decoder) and Speex,
  # and video inside movies (FFmpeg's decoders): headers only at build time,
  # the libraries loaded when a sound or a video frame needs them
  libmpg123-dev libavcodec-dev libavutil-dev libspeex-dev
  # manifest and info JSON
  nlohmann-json3-dev
  # tests and fuzzing
  libgtest-dev libgmock-dev clang libclang-rt-14-dev
  xvfb xauth x11-utils xdotool imagemagick ffmpeg
  # a sound server of the tests' own, and its recorder
  pulseaudio pulseaudio-utils
  # desktop sessions: a session bus, two monitors (xrandr), a headless Wayland compositor
  dbus-daemon x11-xserver-utils weston qt6-wayland
  # benchmarks and their peers
  libbenchmark-dev libvips-tools feh mpv libxtst-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=(env DEBIAN_FRONTEND=noninteractive)
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
