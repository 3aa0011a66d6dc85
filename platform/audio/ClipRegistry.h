// Keeps the clips that assets and the app load so that "release unreferenced assets" can free
// the ones nothing else refers to any more. Main thread only.
#pragma once

#include "platform/audio/Clip.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace qv {

class ClipRegistry {
 public:
  // Creates a clip (see Clip::create) and keeps it; nullptr on bad arguments.
  ClipPtr create(std::string name, int64_t frames, int channels, int rate, bool streamed = false);
  // Keeps a clip made elsewhere (a decoder's result). Null and duplicates are ignored.
  void adopt(const ClipPtr& clip);
  // First kept clip with this name, or nullptr.
  ClipPtr find(std::string_view name) const;
  // Drops every kept clip that only the registry refers to; returns how many were dropped.
  // Clips still on a voice stay alive through the voice until the audio thread lets go.
  size_t releaseUnreferenced();
  // The same, not counting references that pendingHolds(clip) reports (the engine's retire
  // list, which frees such a clip a few blocks later, still on the main thread).
  template <class PendingHolds>
  size_t releaseUnreferenced(PendingHolds pendingHolds) {
    const size_t before = clips_.size();
    std::erase_if(
        clips_, [&](const ClipPtr& clip) { return clip.use_count() - long(pendingHolds(clip.get())) == 1; });
    return before - clips_.size();
  }
  size_t size() const { return clips_.size(); }

 private:
  std::vector<ClipPtr> clips_;
};

}  // namespace qv
