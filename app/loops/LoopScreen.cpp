/*
 * A press only stores 1 under the object's name; the frame hook polls that setting and runs the
 * reset when it reads 1, so writing the setting from elsewhere triggers it as well. The reset
 * stops the groups and the playing one-shots, switches the pads off, clears the stored button
 * states and ends with the calls for effects and start-up state.
 */
#include "app/loops/LoopScreen.h"

#include "app/loops/Collaborators.h"
#include "app/loops/LaunchQuantize.h"
#include "app/loops/Player.h"
#include "app/loops/ScrButton.h"
#include "app/loops/fxB.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/Settings.h"

using qv::app::LaunchQuantize;
namespace collab = qv::app::collab;

void LoopScreen::onStart() {
  s = object().name();
  // Drops a request left in the store, which would otherwise reset on the first frame.
  if (auto* settings = runtime().service<qv::Settings>()) settings->setInt(s, 0);
}

void LoopScreen::onPress(bool pressed) {
  if (!pressed) return;
  if (auto* settings = runtime().service<qv::Settings>())
    settings->setInt(s.empty() ? object().name() : s, 1);
}

void LoopScreen::onFrame() {
  auto* settings = runtime().service<qv::Settings>();
  if (settings && !s.empty() && settings->getInt(s, 0) == 1) toReset();
}

void LoopScreen::toReset() {
  // Comes before the stops: a launch still waiting would start its loop after the reset.
  if (LaunchQuantize::instance) LaunchQuantize::instance->cancelAll();
  auto* settings = runtime().service<qv::Settings>();
  // Without this the next frame would reset again.
  if (settings) settings->setInt(s, 0);
  collab::closeToolPanels(runtime());
  for (qv::Object* o : runtime().findWithTag("ABC")) {
    auto* player = o->getComponent<Player>();
    if (!player) {
      collab::micStop(*o);  // a microphone pad
      continue;
    }
    player->stopp();
    // The pads go off too: a pad that kept its state would need two presses to start again,
    // the first only switching it off.
    for (qv::Object* child : o->children()) {
      if (auto* pad = child->getComponent<ScrButton>()) pad->fi = 0;
    }
  }
  for (qv::Object* o : runtime().findWithTag("fx")) {
    auto* src = o->getComponent<qv::AudioSource>();
    if (!src || !src->isPlaying()) continue;
    if (auto* shot = o->getComponent<fxB>()) shot->Stop();
  }
  if (settings) {
    for (qv::Object* o : runtime().findWithTag("TopBtns")) settings->setInt(o->name(), 0);
    settings->setInt("Rec", 0);
  }
  collab::effectsOff(runtime(), fxbtns);
  collab::startupReset(runtime());
}
