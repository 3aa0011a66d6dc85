// A pad group: one voice (the audio source on the same object) and the pads that are its
// children. Pressing a pad switches the group to that pad's loop or stops it; every loop
// starts at the master loop's play position so all groups stay in time. The group named "E"
// is the hold group (its loop sounds only while a pad is held; with several down, the last one
// pressed), "I" is the import group, and names beginning with "M" are microphone groups.
//
// Main thread only: pad press events, fixed ticks and calls from the preset manager and the
// transport.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"

namespace qv {
class AudioSource;
class Object;
}  // namespace qv

class Player : public qv::Component {
 public:
  qv::Object* preset = nullptr;
  // The current pad: the pad last pressed or chosen in this group.
  qv::Object* csound = nullptr;
  // The pads in clip order, and their clips (the pad whose number is n plays ac[n]).
  std::vector<qv::Object*> G;
  std::vector<qv::ClipPtr> ac;
  // Hold group only: the hold pad is down, and the hold state the last fixed tick acted on.
  bool isPressed = false;
  bool isPlaying = false;
  std::vector<qv::Object*> gos;
  qv::AudioSource* asource = nullptr;
  bool toPressed = false;

  void onCreate() override;
  void onFixedTick() override;

  // Makes sure the group has a current pad and, unless it is the hold group, starts its loop.
  void AudioStarter();
  // Starts the current clip in phase with the master loop.
  void toPlay();
  // Applies the pads' switch states after the pad named `c` was pressed or chosen.
  void change(const std::string& c);
  // Pauses the voice and shows every pad as off; the pads keep their switch states.
  void stopp();
  // Puts the voice back to 0 and plays it.
  void PlayAgain();
  // A preset change: makes sure the group has a current pad among its pads and puts that
  // pad's clip on the voice, which stays silent.
  void takeClips();
  // Hold group only: a hold pad went down or up. The sound follows on the next fixed tick.
  void holdPad(qv::Object* pad, bool pressed);

  bool isHoldGroup() const;
  bool isImportGroup() const;
  // The clip a pad number plays, or nullptr for an empty or missing entry.
  qv::ClipPtr clipAt(int number) const;

 private:
  void holdTick();
  void clearHoldDisplay();

  // Hold group only: the hold pads that are down, in the order they went down, and the pad
  // the last fixed tick made sound.
  std::vector<qv::Object*> held_;
  qv::Object* sounding_ = nullptr;
};
