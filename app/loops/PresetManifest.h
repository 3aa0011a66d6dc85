// Reads the sound library's manifest (presets.json at the top of the assets folder) and makes
// one preset object per entry under the presets container, in manifest order:
//
//   {"presets": [{"name": "House", "ind": 0, "bpm": 124, "key": "A minor",
//                 "groups": [{"group": "beat", "clips": ["Audio/House/beat1.flac", ...],
//                             "pads": ["Beat1", ...]}, ... ],
//                 "shots": ["Audio/House/shot1.flac", ...]}, ...]}
//
// Groups are matched by their "group" name (beat, bass, lead, pad, fx, perc, vox), or by
// position when the name is missing. Clips are decoded when a preset is loaded, not here.
// A malformed manifest or entry is logged and skipped, never thrown.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qv {
class Object;
class Resources;
class Runtime;
}  // namespace qv

namespace qv::app {

class PresetManifest {
 public:
  // The index (0..6) of a group name, or -1.
  static int groupIndex(const std::string& name);

  // Adds the presets of `json` under `container`; returns how many were added. Their clip
  // files are found in `source` (a sound pack's folder), or in the app's assets when nullptr.
  static int build(qv::Runtime& rt, qv::Object& container, const std::string& json,
                   std::shared_ptr<const qv::Resources> source = nullptr);
  // The same, from "presets" in the assets folder; 0 (logged) when there is no manifest.
  static int buildFromAssets(qv::Runtime& rt, qv::Object& container);
  // The clip files (groups in order, then the one-shots) of the preset that build() makes
  // child `index` of the container; empty when there is no such preset. Logs nothing.
  static std::vector<std::string> filesOf(const std::string& json, int index);
};

}  // namespace qv::app
