#!/usr/bin/env bash
# Builds the libFuzzer targets in a clang tree of their own (build-fuzz/, every library
# instrumented; see cmake/Fuzzing.cmake) and runs each of them for a while. The exit code is
# non-zero when a target crashes, leaks, hangs or trips a sanitizer; the input that did it is
# kept in build-fuzz/artifacts/<target>/. Without clang it says so and succeeds.
#
#   fuzz/run.sh [seconds per target, default 15]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-15}"

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang is not installed; no fuzzing"
  exit 0
fi

tree=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=OFF >/dev/null
cmake --build "$tree" -j"$(nproc)" --target quorvel_fuzz_targets

# Seeds: a few tiny files of every kind each parser reads, so the run starts past the
# headers. Made fresh each run; what the fuzzer finds lands in corpus/ and is kept.
seeds="$tree/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"/audio "$seeds"/script "$seeds"/table "$seeds"/manifest "$seeds"/words "$seeds"/links
if command -v sox >/dev/null; then
  for kind in wav flac ogg mp3; do
    sox -n -r 8000 -c 2 "$seeds/audio/tone.$kind" synth 0.05 sine 440 2>/dev/null || true
  done
  sox -n -r 8000 -c 1 -b 8 "$seeds/audio/mono8.wav" synth 0.02 square 200 2>/dev/null || true
fi
cp examples/*.txt "$seeds/script/"
cp assets/*.csv "$seeds/table/"
printf 'HELLO = Hello\nBYE = "Good bye"\n' >"$seeds/table/language.txt"
# The built-in library's manifest, when the main build has made it.
for manifest in build-asan/assets/presets.json build/assets/presets.json; do
  if [ -f "$manifest" ]; then cp "$manifest" "$seeds/manifest/"; break; fi
done
printf '{"presets": []}\n' >"$seeds/manifest/empty.json"
# Sound packs: a manifest, a NUL, then the folder's entries (see fuzz/text/SoundPackFuzz.cpp).
mkdir -p "$seeds"/pack
pack_groups='{"group": "beat", "clips": ["Audio/a.wav"], "pads": ["Beat1"]}'
for g in bass lead pad fx perc vox; do
  pack_groups="$pack_groups, {\"group\": \"$g\", \"clips\": [\"Audio/b.wav\"], \"pads\": [\"P$g\"]}"
done
printf '{"presets": [{"name": "P", "bpm": 120, "bars": 1, "frames": 64, "groups": [%s], "shots": ["Audio/s.wav"]}], "demos": [{"name": "D", "path": "Audio/d.wav"}]}\0wav Audio/a.wav\nwav Audio/b.wav\nin Audio/s.wav\nout Audio/d.wav\n' \
  "$pack_groups" >"$seeds/pack/good-and-links"
printf '{"presets": [{"bpm": 1e-300, "bars": 65, "groups": [%s]}]}\0fifo Audio/a.wav\ndir Audio/b.wav\nloop Audio/s.wav\n' \
  "$pack_groups" >"$seeds/pack/hostile"
printf '{"presets": [{"bpm": 1e999}]}\0junk Audio/a.wav\n' >"$seeds/pack/overflow"
# The shipped word files and table, when the main build has made them, and a small one of each.
for words in build-asan/assets build/assets; do
  if [ -d "$words/Languages" ]; then
    cp "$words"/Languages/*.txt "$seeds/words/" 2>/dev/null || true
    cp "$words/localization.txt" "$seeds/table/" 2>/dev/null || true
    break
  fi
done
printf "preset: 'Preset'\nrec: 'Rec'\n" >"$seeds/words/small.txt"
printf 'KEY\tEN\tRU\nrec\tRec\tЗапись\n' >"$seeds/table/small.txt"
cp assets/FollowUs.json "$seeds/links/" 2>/dev/null || true
mkdir -p "$seeds"/midimap
printf '{"bindings": [{"note": 56, "target": "Beat1"}, {"cc": 55, "channel": 2, "target": "tempo"}], "lights": {"beat": {"lit": 4, "pending": 8, "playing": 12}}}\n' >"$seeds/midimap/small.json"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"

failed=0
run() {
  local name=$1 binary=$2 seedDir=$3
  local corpus="$tree/corpus/$name" artifacts="$tree/artifacts/$name/" log="$tree/fuzz-$name.log"
  mkdir -p "$corpus" "$artifacts"
  # -rss_limit_mb: the decoder may legitimately hold a long clip; past this it is a fault.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$corpus" "$seedDir" >"$log" 2>&1; then
    local runs cov
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
    echo "fuzz: $name ok ($runs inputs in ${seconds} s, $cov edges covered)"
  else
    failed=1
    echo "fuzz: $name FAILED; the input is in $artifacts, the end of $log:"
    tail -n 60 "$log"
  fi
}

run audio_decoder "$tree/fuzz/audio/audio_decoder_fuzz" "$seeds/audio"
run import_check "$tree/fuzz/audio/import_check_fuzz" "$seeds/audio"
run input_script "$tree/fuzz/text/InputScript_fuzz" "$seeds/script"
run localization "$tree/fuzz/text/Localization_fuzz" "$seeds/table"
run preset_manifest "$tree/fuzz/text/PresetManifest_fuzz" "$seeds/manifest"
run sound_pack "$tree/fuzz/text/SoundPack_fuzz" "$seeds/pack"
run language_word_file "$tree/fuzz/text/LanguageWordFile_fuzz" "$seeds/words"
run language_table "$tree/fuzz/text/LanguageTable_fuzz" "$seeds/table"
run follow_us_links "$tree/fuzz/text/FollowUsLinks_fuzz" "$seeds/links"
run midi_map "$tree/fuzz/text/MidiMap_fuzz" "$seeds/midimap"
exit "$failed"
