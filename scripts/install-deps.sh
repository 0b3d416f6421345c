#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-speech-dev qt6-declarative-dev
  qt6-speech-flite-plugin libqt6multimedia6 qt6-translations-l10n
  libcurl4-openssl-dev libssl-dev libxcb1-dev libmpg123-dev libpulse-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk
  # The users' locale, ja_JP.UTF-8, made below: the tests run in it.
  locales
  # A window manager on the private X servers of the window tests (topmost, dragging, closing).
  openbox
  # A tray host on those servers for the start-up benchmark.
  trayer
  # The window tests drive the pointer on that server through XTEST.
  libxcb-xtest0-dev
  # The randomized user (benchmarks/random_user) clicks and types through XTEST with it.
  xdotool
  # The tray menu's test reads it as a StatusNotifier host does, on a private session bus.
  dbus
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # gst-launch-1.0 remakes the forecast-video sample clip (tests/sites/make_clip.sh).
  gstreamer1.0-tools
  python3 python3-pyftpdlib
  # The filler's spoken bulletin: speech-dispatcher with espeak-ng's Japanese voice.
  qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  # The wallpaper's round trips through gsettings: the three desktops' schemas.
  libglib2.0-bin gsettings-desktop-schemas mate-desktop-common cinnamon-desktop-data
  # A private sound server with a null sink for the player's tests and the start-up benchmark.
  pulseaudio
)

# One query for the whole list: asking package by package costs a second and a half.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done <<<"$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)"
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The users' locale: the fonts a Japanese desktop picks and Qt's texts follow it.
if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" sed -i 's/^# *\(ja_JP\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP\.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen --keep-existing
fi
