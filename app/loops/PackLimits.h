// The ranges a preset manifest's values must keep, for the app's own library and for a sound
// pack alike. PackCheck refuses a pack that passes one (naming the value); PresetManifest
// leaves such a value out, so a preset never plays at a tempo or a length nothing can render.
//
// Any thread (constants).
#pragma once

#include <cstdint>

#include "app/loops/Preset.h"

namespace qv::app::pack_limits {

constexpr double kMinBpm = 20;
constexpr double kMaxBpm = 999;
constexpr int kMinBars = 1;
constexpr int kMaxBars = 64;
// A loop's frame count ("frames") within what one clip may decode to.
constexpr int64_t kMaxFrames = Preset::kClipSamples;
// A manifest is read whole into memory and parsed there: larger ones are refused unread.
constexpr int64_t kMaxManifestBytes = int64_t{4} << 20;
// Each preset is a scene object and a page of the preset bar.
constexpr int kMaxPresets = 256;

inline bool bpmInRange(double bpm) { return bpm >= kMinBpm && bpm <= kMaxBpm; }
inline bool barsInRange(int64_t bars) { return bars >= kMinBars && bars <= kMaxBars; }

}  // namespace qv::app::pack_limits
