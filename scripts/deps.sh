#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Lyrabox needs.
# Idempotent: does nothing (and needs no network) when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config git
  # the compiler cache that lets a fresh clone's build reuse what an earlier build compiled
  ccache
  # the sanitizer build and its fuzz targets (libFuzzer)
  clang libclang-rt-14-dev
  # Qt 6.4
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-multimedia-dev qt6-svg-dev qt6-5compat-dev qt6-tools-dev qt6-qpa-plugins
  libqt6opengl6-dev libqt6svg6
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtcore qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-shapes qml6-module-qt5compat-graphicaleffects qml6-module-qttest
  # Qt's own Chinese texts (dialog buttons, size units)
  qt6-translations-l10n
  # symbols (icons) of the interface, embedded at build time
  bootstrap-icons
  # decoding, tags, secrets, sound output on PulseAudio/PipeWire desktops
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev libavfilter-dev
  libtag1-dev libsecret-1-dev libpulse-dev
  # WebDAV folder listings: kept-alive connections, HTTP/2, proxies
  libcurl4-openssl-dev
  # their replies read by a streaming XML parser
  libexpat1-dev
  # the installed desktop files: icon sizes rendered from the SVG, and the validators the install test runs
  librsvg2-bin file desktop-file-utils appstream
  # benchmarks
  libbenchmark-dev
  # fonts for the Chinese interface, and for the emoji the user picks for the dancing figure
  fonts-noto-cjk fonts-noto-color-emoji
  # test peers and fixture tools
  xvfb xauth x11-utils libgl1-mesa-dri dbus dbus-x11 gnome-keyring libsecret-tools
  pulseaudio pulseaudio-utils playerctl sox ffmpeg python3-mutagen rclone lighttpd lighttpd-mod-webdav
  # the test certificate authority of the HTTPS test backend
  openssl
  # the journey test's real pointer and key presses on the test display
  xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
