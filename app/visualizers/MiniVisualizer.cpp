/*
 * Finds the voice in two steps: creation links only the fills that follow their own parent, and
 * Awaker also links those that follow the grandparent. Until there is a voice with a clip, the
 * tick leaves the fill amount as it was.
 */
#include "app/visualizers/MiniVisualizer.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"

bool MiniVisualizer::followsOwnParent(const std::string& name) {
  // The microphone names must match exactly, so "M10" does not count.
  return name == "M1" || name == "M2" || (!name.empty() && name[0] == 'O');
}

void MiniVisualizer::onCreate() {
  s = object().getComponent<qv::ui::Sprite>();
  qv::Object* p = object().parent();
  parent = p ? p->name() : "";
  if (p && followsOwnParent(parent)) asource = p->getComponent<qv::AudioSource>();
}

void MiniVisualizer::Awaker() {
  qv::Object* p = object().parent();
  parent = p ? p->name() : "";
  if (!p) return;
  if (followsOwnParent(parent)) {
    asource = p->getComponent<qv::AudioSource>();
  } else {
    qv::Object* group = p->parent();
    asource = group ? group->getComponent<qv::AudioSource>() : nullptr;
  }
}

void MiniVisualizer::onFixedTick() {
  if (!asource || !s) return;
  const auto& clip = asource->clip();
  if (!clip) return;
  const double length = clip->length();
  // Guards the division below; 1.5 s into a 6 s clip gives 0.25.
  if (length <= 0) return;
  s->setFillAmount(static_cast<float>(asource->time() / length));
}
