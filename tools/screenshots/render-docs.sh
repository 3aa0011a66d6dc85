#!/usr/bin/env bash
# Renders every picture in docs/ from the current app: the main screen at 1920 x 1080,
# 1280 x 720, 800 x 600 and 540 x 960 in English, Russian and Japanese, and one picture of each
# panel and view the documents show. Each picture is a headless run of the executable with an
# input script and --screenshot; the mix is rendered offline (--out), so every run sounds (and
# looks) the same for the same seed. Run it again whenever a screen changes.
#
#   tools/screenshots/render-docs.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, docs)
#
# The console picture needs a window: it is taken under xvfb-run when that is installed.
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$here/build}"
out="${2:-$here/docs}"
app="$build/quorvel"
[ -x "$app" ] || { echo "no executable at $app (build first)" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME WxH LANG SECONDS SCRIPT [extra options...]: one picture, from a fresh data folder.
shot() {
  local name="$1" size="$2" lang="$3" seconds="$4" script="$5"
  shift 5
  local data="$work/data-$name"
  mkdir -p "$data"
  printf '%s\n' "$script" > "$work/$name.script"
  if ! LC_ALL="$lang" LANG="$lang" "$app" --window "$size" --seed 7 --quiet --no-probe --data-dir "$data" \
      --script "$work/$name.script" --seconds "$seconds" --out "$work/$name.wav" \
      --screenshot "$out/$name.png" "$@"; then
    echo "failed: $name" >&2
    return 1
  fi
  echo "$out/$name.png"
}

# Loops playing on a few rows and a one-shot: the main screen as a user sees it after a minute.
playing='1.0 tap Beat1
1.1 tap Bass2
1.2 tap Lead3
1.3 tap Pad1
1.4 tap Perc2
2.0 tap Shot3'

for lang in en_US.UTF-8 ru_RU.UTF-8 ja_JP.UTF-8; do
  suffix=""
  case "$lang" in ru*) suffix="-ru" ;; ja*) suffix="-ja" ;; esac
  for size in 1920x1080 1280x720 800x600 540x960; do
    shot "main-$size$suffix" "$size" "$lang" 3.5 "$playing"
  done
done
cp "$out/main-1920x1080.png" "$out/main-screen.png"
cp "$out/main-1920x1080-ru.png" "$out/main-screen-ru.png"
cp "$out/main-1920x1080-ja.png" "$out/main-screen-ja.png"

# The portrait views at the default size, and at a small one.
shot main-pads 540x960 en_US.UTF-8 3.5 "$playing"
shot main-effects 540x960 en_US.UTF-8 3.5 "$playing
2.2 tap EffectsTab
2.5 pointer-on FXController 0.4 -0.3 down
3.2 pointer-on FXController 0.4 -0.3 move"
shot main-oneshots 540x960 en_US.UTF-8 3.5 "$playing
2.2 tap ShotsTab
2.4 tap Shot5"
shot main-effects-small 360x640 en_US.UTF-8 3.5 "$playing
2.2 tap EffectsTab"
shot main-oneshots-small 360x640 en_US.UTF-8 3.5 "$playing
2.2 tap ShotsTab"
shot main-pads-landscape 1280x720 en_US.UTF-8 3.5 "$playing"

# Tools: the per-pad knobs (volume, pan) and the group sliders, in landscape.
shot knobs-volume 1280x720 en_US.UTF-8 3.0 "$playing
2.2 tap VolumeButton"
shot knobs-pan 1280x720 en_US.UTF-8 3.0 "$playing
2.2 tap PanButton"
shot group-sliders 800x600 en_US.UTF-8 3.0 "$playing
2.2 tap SlidersTab"

# The piano view, over the lower pad rows in portrait and in the right column in landscape, a
# chord held; the key lock switch beside the tempo in the effects view.
piano="$playing
2.2 tap PianoButton
2.5 pointer-on PianoKey57 0 0 down"
shot piano-portrait 540x960 en_US.UTF-8 3.0 "$piano"
shot piano-landscape 1920x1080 en_US.UTF-8 3.0 "$piano"
shot piano-landscape-ja 1280x720 ja_JP.UTF-8 3.0 "$piano"
shot key-lock 1280x720 ru_RU.UTF-8 3.0 "$playing
2.2 tap KeyLock"

# The meter: loud with everything playing, quiet with one row.
shot meter-loud 1280x720 en_US.UTF-8 3.0 "$playing
1.5 tap Fx1
1.6 tap Vox2"
shot meter-quiet 1280x720 en_US.UTF-8 3.0 "1.0 tap Pad1"

# The guided tour's first stage and its effects stage, in both layouts.
tour='1.0 tap SettingsButton
1.4 tap TourButton'
shot tour-loops 1280x720 en_US.UTF-8 2.5 "$tour"
shot tour-effects 540x960 en_US.UTF-8 3.5 "$tour
2.0 tap Tutorial
2.6 tap Tutorial"

# The settings area; Link on for this run (without a peer on this machine).
shot settings-area 1280x720 en_US.UTF-8 2.5 "1.0 tap SettingsButton"
# The settings area at each size, in English, Russian and Japanese.
for lang in en_US.UTF-8 ru_RU.UTF-8 ja_JP.UTF-8; do
  suffix=""
  case "$lang" in ru*) suffix="-ru" ;; ja*) suffix="-ja" ;; esac
  for size in 1920x1080 1280x720 800x600 540x960; do
    shot "settings-$size$suffix" "$size" "$lang" 2.5 "1.0 tap SettingsButton"
  done
done
shot settings-link 540x960 en_US.UTF-8 2.5 "1.0 tap SettingsButton" --link on

# The recordings panel after one short recording, and its demo tracks.
shot recordings-panel 1280x720 en_US.UTF-8 5.0 "$playing
2.0 tap RecButton_Rec
3.5 tap RecButton_Rec
4.0 tap RecButton_Open"
shot demo-tracks 540x960 en_US.UTF-8 4.0 "1.0 tap RecButton_Open
2.0 tap RecDemos"

# The follow-us column.
shot follow-us-panel 540x960 en_US.UTF-8 2.5 "1.0 tap FollowUsButton"

# Own sounds: a sound file dropped on an import pad and playing; a file that is no sound (the
# message box); the file browser in a folder of sounds.
sounds="$work/sounds"
mkdir -p "$sounds"
if command -v sox > /dev/null; then
  sox -n -r 44100 -c 2 "$sounds/drum-loop.wav" synth 2 sine 110 sine 220 fade 0 2 0.1 2> /dev/null
  sox -n -r 44100 -c 2 "$sounds/pad-chord.wav" synth 2 sine 261.6 sine 329.6 2> /dev/null
fi
printf 'not a sound\n' > "$sounds/notes.txt"
shot own-sounds-import-pad 1280x720 en_US.UTF-8 4.0 "1.0 drop I1 $sounds/drum-loop.wav
2.5 tap I1"
shot own-sounds-message 540x960 en_US.UTF-8 3.0 "1.0 drop I2 $sounds/notes.txt"
HOME="$sounds" shot own-sounds-browser 540x960 en_US.UTF-8 3.0 "1.0 tap I3"

# The developer console needs a window.
if command -v xvfb-run > /dev/null; then
  data="$work/data-console"
  mkdir -p "$data"
  printf '1.0 tap Beat1\n' > "$work/console.script"
  xvfb-run -a -s "-screen 0 1920x1080x24" env LC_ALL=en_US.UTF-8 "$app" --window 1280x720 --seed 7 --quiet \
    --no-probe --data-dir "$data" --script "$work/console.script" --seconds 2.5 --console \
    --screenshot "$out/console-over-main-screen.png" && echo "$out/console-over-main-screen.png"
fi
