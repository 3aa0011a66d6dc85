/*
 * Joins the microphone pads and the import loader to the loop engine through two sets of
 * callbacks. installOwnSounds fills the shared hooks, whose functions find their component on the
 * object passed in and do nothing if it has none. connectImportGroup is called per group and gives
 * the loader lambdas that work directly on the Player's slots and voice.
 */
#include "app/wiring/OwnSoundsWiring.h"

#include "app/loops/Collaborators.h"
#include "app/loops/Player.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "app/ownsounds/BackKeyHooks.h"
#include "app/ownsounds/Microphoner.h"
#include "app/ownsounds/goMic.h"
#include "app/ownsounds/iTunes.h"
#include "app/recording/AudioListenerRecorder.h"
#include "app/shell/BackButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace qv::app::wiring {
namespace {

iTunes* loaderOf(qv::Object& group) { return group.getComponent<iTunes>(); }

// A recorder that is still pending counts as a take too, so pausing or stopping ends it as well as
// one already recording.
bool taking(qv::Object& pad) {
  auto* recorder = pad.getComponent<Microphoner>();
  return recorder && (recorder->recording || recorder->pending());
}

void micPause(qv::Object& pad, bool pause) {
  auto* mic = pad.getComponent<goMic>();
  if (!mic) return;
  // A take does not run on under a stopped mix: it ends and lands on its pad. The resume also
  // "pauses" the pads that were not playing; the mix's own flag tells the two apart.
  if (pause && PresetScr::pause && taking(pad)) mic->stopMicRec();
  mic->toPause(pause);
}

void micStop(qv::Object& pad) {
  auto* mic = pad.getComponent<goMic>();
  if (!mic) return;
  // The take is ended before SetOffPrefs runs, and only if there is one.
  if (taking(pad)) mic->stopMicRec();
  mic->SetOffPrefs();
}

void importBrowse(qv::Object& group, int number) {
  if (iTunes* loader = loaderOf(group)) loader->goTunes(number);
}

void importPadDown(qv::Object& group, int number, double now) {
  if (iTunes* loader = loaderOf(group)) {
    loader->inumber = number;
    loader->micTimer = static_cast<float>(now);
  }
}

void importPressState(qv::Object& group, bool pressed) {
  if (iTunes* loader = loaderOf(group)) loader->isPressed_mic = pressed;
}

void importPlay(qv::Object& group, const std::string& clipName) {
  if (iTunes* loader = loaderOf(group)) loader->toPlay(clipName);
}

}  // namespace

void installOwnSounds() {
  ownsounds::backKey().addAction = [](std::function<void()> action, std::function<bool()> ownerAlive) {
    return BackButton::AddAction(std::move(action), std::move(ownerAlive));
  };
  ownsounds::backKey().removeAction = [](int id) { BackButton::RemoveAction(id); };
  auto& h = collab::hooks();
  h.micPause = micPause;
  h.micStop = micStop;
  h.importBrowse = importBrowse;
  h.importPadDown = importPadDown;
  h.importPressState = importPressState;
  h.importPlay = importPlay;
}

// The lambdas keep plain pointers to the player and its runtime, so both must outlive any call the
// loader makes through its group.
void connectImportGroup(Player& player, iTunes& loader) {
  Player* p = &player;
  qv::Runtime* rt = &player.runtime();
  // The group's pads in child order and one empty slot for each.
  player.G = player.object().children();
  // Sized from G just above, so slot numbers match child order; clips held in ac before this call
  // are dropped.
  player.ac.assign(player.G.size(), nullptr);
  iTunes::Group& g = loader.group;
  g.clipAt = [p](int slot) { return p->clipAt(slot); };
  g.store = [p](int slot, qv::ClipPtr clip) {
    // A negative slot must go before the cast to size_t, which would turn it into a huge index.
    if (slot < 0) return;
    // Storing to slot 5 when there are 4 slots grows the list to 6 and leaves slot 4 empty.
    if (p->ac.size() <= size_t(slot)) p->ac.resize(size_t(slot) + 1);
    p->ac[size_t(slot)] = std::move(clip);
  };
  g.current = [p]() -> qv::ClipPtr { return p->asource ? p->asource->clip() : nullptr; };
  g.stop = [p] {
    p->stopp();
    if (p->asource) p->asource->stop();
    if (p->csound)
      if (auto* pad = p->csound->getComponent<ScrButton>()) pad->fi = 0;
  };
  g.mixRecording = [rt] {
    auto* recorder = rt->findComponent<AudioListenerRecorder>();
    return recorder && recorder->recOutput.load();
  };
}

}  // namespace qv::app::wiring
