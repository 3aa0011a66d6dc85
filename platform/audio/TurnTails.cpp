#include "platform/audio/TurnTails.h"

namespace qv::audio {

void TurnTails::start_rt(const VoicePlayhead& before, float fadeStep, int group, float gainL, float gainR) {
  // A free head, else the one nearest the end of its fade: the quietest to cut short.
  Head* slot = &heads_[0];
  for (Head& h : heads_) {
    if (!h.active) {
      slot = &h;
      break;
    }
    if (h.head.leave > slot->head.leave) slot = &h;
  }
  slot->head = before;
  // The copy keeps whatever fade the main head was in (the fade-in of a start, a seek or an
  // earlier turn) and leaves on top of it, so its gain carries on from where the main head's
  // was, with the same slope, and only then bends down.
  slot->head.leave = 0.0f;
  slot->head.leaveStep = fadeStep;
  slot->active = true;
  slot->group = group;
  slot->gainL = gainL;
  slot->gainR = gainR;
}

bool TurnTails::active() const {
  for (const Head& h : heads_)
    if (h.active) return true;
  return false;
}

void TurnTails::clear_rt() {
  for (Head& h : heads_) h.active = false;
}

}  // namespace qv::audio
