// One sound preset: for each of the seven groups (beat, bass, lead, pad, fx, perc, vox) its
// loop clips and the names of the pad objects that play them, plus the one-shot clips. A
// preset loaded from the manifest knows the files of its clips and decodes them only when the
// preset manager loads it (load()), so only the presets in use hold audio in memory.
//
// Main thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"

class Preset : public qv::Component {
 public:
  static constexpr int kGroups = 7;

  std::vector<qv::ClipPtr> beat, bass, lead, pad, fx, perc, vox;
  std::vector<std::string> beatPads, bassPads, leadPads, padPads, fxPads, percPads, voxPads;
  std::vector<qv::ClipPtr> shots;
  std::string presetName;
  int ind = 0;

  // Where the clips come from: files below the assets folder, decoded by load(). A preset
  // given clips directly leaves these empty.
  std::array<std::vector<std::string>, kGroups> clipFiles;
  std::vector<std::string> shotFiles;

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
