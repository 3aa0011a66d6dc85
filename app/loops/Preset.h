// One sound preset: for each of the seven groups (beat, bass, lead, pad, fx, perc, vox) its
// loop clips and the names of the pad objects that play them, plus the one-shot clips. A
// preset loaded from the manifest knows the files of its clips and decodes them only when the
// preset manager loads it (load()), so only the presets in use hold audio in memory.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"

namespace qv {
class DecodeBudget;
class Resources;
}  // namespace qv

class Preset : public qv::Component {
 public:
  static constexpr int kGroups = 7;

  // Decoded size limits, in samples (frames times channels). One clip: 2^24, 64 MiB of floats,
  // about 190 s of 44.1 kHz stereo: 32 bars at 70 BPM still fit, and any one-shot. One preset:
  // 2^27, 512 MiB, about three times the largest built-in preset (Lo-fi, 172 MiB).
  static constexpr int64_t kClipSamples = int64_t(1) << 24;
  static constexpr int64_t kPresetSamples = int64_t(1) << 27;

  std::vector<qv::ClipPtr> beat, bass, lead, pad, fx, perc, vox;
  std::vector<std::string> beatPads, bassPads, leadPads, padPads, fxPads, percPads, voxPads;
  std::vector<qv::ClipPtr> shots;
  std::string presetName;
  int ind = 0;

  // Where the clips come from: files below the assets folder, decoded by load(). A preset
  // given clips directly leaves these empty.
  std::array<std::vector<std::string>, kGroups> clipFiles;
  std::vector<std::string> shotFiles;
  // The folder the files are found in: a sound pack's; nullptr for the app's own assets.
  std::shared_ptr<const qv::Resources> source;

  // Decodes one clip file within kClipSamples, taking its samples from `budget` (the preset's
  // allowance, kPresetSamples). Any thread.
  static qv::DecodeResult decodeClip(const std::string& file, qv::DecodeBudget& budget);

  // Group `index` (0..6) in the fixed order of the table above.
  std::vector<qv::ClipPtr>& clips(int index);
  std::vector<std::string>& pads(int index);

  // Decodes the clip files that are not loaded yet. A file that cannot be decoded leaves its
  // entry empty (and logs why). Returns whether every listed file gave a clip.
  bool load();
  // Drops the decoded clips of a file-backed preset (voices that still hold one keep it).
  void unload();
  bool fileBacked() const;

  // Fills a preset numbered 78 or more from the asset folder "Audio/" + ind + "Preset":
  // 24 loops named "<word>_<n>" and 12 one-shots named "xx<n>". An incomplete folder removes
  // the preset's object.
  void Starter();
};
