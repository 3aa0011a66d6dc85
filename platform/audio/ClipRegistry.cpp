#include "platform/audio/ClipRegistry.h"

#include <algorithm>

namespace qv {

ClipPtr ClipRegistry::create(std::string name, int64_t frames, int channels, int rate, bool streamed) {
  ClipPtr clip = Clip::create(std::move(name), frames, channels, rate, streamed);
  if (clip) clips_.push_back(clip);
  return clip;
}

void ClipRegistry::adopt(const ClipPtr& clip) {
  if (!clip) return;
  if (std::find(clips_.begin(), clips_.end(), clip) != clips_.end()) return;
  clips_.push_back(clip);
}

ClipPtr ClipRegistry::find(std::string_view name) const {
  for (const ClipPtr& clip : clips_)
    if (clip->name() == name) return clip;
  return nullptr;
}

size_t ClipRegistry::releaseUnreferenced() {
  const size_t before = clips_.size();
  // use_count() == 1 means the registry's copy is the last one: no source, component or
  // pending retire entry holds it, so dropping it frees the samples here on the main thread.
  std::erase_if(clips_, [](const ClipPtr& clip) { return clip.use_count() == 1; });
  return before - clips_.size();
}

}  // namespace qv
