// What the knobs and sliders need to know about the loop engine's pad groups, without the
// effects library depending on the loop engine: app/wiring fills `currentOf` with the loop
// engine's answers. Until they are filled no pad has a group or counts as current. Main thread.
#pragma once

namespace qv {
class AudioSource;
class Object;
}  // namespace qv

namespace qv::app {

struct PadGroups {
  // For a pad of a group: the pad that is current in that group (possibly `pad` itself);
  // nullptr when the object carries no pad or its pad has no group.
  static qv::Object* (*currentOf)(const qv::Object& pad);
  // Whether the object carries a pad that belongs to a group.
  static bool (*inGroup)(const qv::Object& pad);

  static bool hasGroup(const qv::Object& pad);
  static bool isCurrent(const qv::Object& pad);
  // The group voice of a pad that is its group's current pad (the audio source on the pad's
  // parent), else nullptr.
  static qv::AudioSource* currentVoice(const qv::Object& pad);
};

}  // namespace qv::app
