/*
 * Answers questions about a pad's group through two replaceable function pointers; while a pointer
 * is null, the answers that need it are false or null, so callers need no check.
 */
#include "app/effects/PadGroups.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"

namespace qv::app {

qv::Object* (*PadGroups::currentOf)(const qv::Object& pad) = nullptr;
bool (*PadGroups::inGroup)(const qv::Object& pad) = nullptr;

bool PadGroups::hasGroup(const qv::Object& pad) { return inGroup && inGroup(pad); }

bool PadGroups::isCurrent(const qv::Object& pad) { return currentOf && currentOf(pad) == &pad; }

qv::AudioSource* PadGroups::currentVoice(const qv::Object& pad) {
  if (!isCurrent(pad) || !pad.parent()) return nullptr;
  return pad.parent()->getComponent<qv::AudioSource>();
}

}  // namespace qv::app
