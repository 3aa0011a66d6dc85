/*
 * Builds the loop scene in code and gives tests access to it by object name. The constructor
 * creates the groups with their pads, then the one-shots, the controller and the preset manager,
 * wires them by pointer and runs one frame. Clips are ramps whose names tell preset and pad apart,
 * so a test can check what plays by clip name and where it plays by sample value. The lookups
 * search the world on each call, and nextWrap finds the loop point in rendered audio.
 */
#include "tests/app/loops/LoopFixture.h"

#include <cctype>

#include "app/loops/Preset.h"
#include "app/loops/fxB.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace loops_test {

// The ramp stays below 1: with 22050 frames, sample 11025 is 0.5 and the last is 22049 / 22050.
// Looping back to sample 0 is therefore a drop of almost 1, which nextWrap looks for.
qv::ClipPtr rampClip(const std::string& name, int64_t frames) {
  auto clip = qv::Clip::create(name, frames, 1, 44100);
  std::vector<float> data(static_cast<size_t>(frames));
  for (int64_t i = 0; i < frames; ++i)
    data[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(frames);
  clip->setData(data, 0);
  return clip;
}

namespace {

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The two markers start hidden in different ways: the "Playing" object is inactive, while "loaded"
// stays an active object with its sprite disabled.
void makePad(qv::Runtime& rt, qv::Object* group, const std::string& name) {
  qv::Object* pad = rt.createObject(name, group);
  pad->setTag("LoopBtns");
  pad->addComponent<ScrButton>();
  auto* indicator = rt.createObject("Playing", pad);
  indicator->addComponent<qv::ui::Sprite>();
  indicator->setActive(false);
  rt.createObject("name", pad)->addComponent<qv::ui::Label>();
  rt.createObject("loaded", pad)->addComponent<qv::ui::Sprite>()->setEnabled(false);
  rt.createObject("Filler", pad)->addComponent<qv::ui::Sprite>();
  rt.createObject("icon", pad)->addComponent<qv::ui::Sprite>();
}

}  // namespace

LoopFixture::LoopFixture(FixtureOptions options) {
  world_ = std::make_unique<qv::test::World>(options.world);
  world_->build([&](qv::Runtime& rt) {
    std::array<Player*, 7> players{};
    for (size_t g = 0; g < kGroupNames.size(); ++g) {
      qv::Object* obj = rt.createObject(kGroupNames[g]);
      obj->setTag("ABC");
      obj->addComponent<qv::AudioSource>()->setLoop(true);
      players[g] = obj->addComponent<Player>();
      // Pad names come from kPadPrefix, not from the group's own name: group "Pads" holds Pad1 to
      // Pad3 and group "E" holds Fx1 to Fx3.
      for (int i = 1; i <= kPadsPerGroup; ++i) makePad(rt, obj, kPadPrefix[g] + std::to_string(i));
    }
    for (int i = 1; i <= 2; ++i) {
      qv::Object* shot = rt.createObject("Shot" + std::to_string(i));
      shot->setTag("fx");
      shot->addComponent<qv::AudioSource>();
      shot->addComponent<qv::ui::Sprite>();
      shot->addComponent<fxB>();
    }
    qv::Object* ctl = rt.createObject("Controller");
    controller = ctl->addComponent<AllAudioRecorder>();

    qv::Object* mgr = rt.createObject("PresetManager");
    auto* src = mgr->addComponent<qv::AudioSource>();
    src->setLoop(true);
    // The master loop runs at volume 0, so it keeps time but adds nothing to the rendered mix that
    // tests read.
    src->setVolume(0);
    manager = mgr->addComponent<PresetScr>();
    manager->AAR = controller;
    manager->Obj_loops = players;
    manager->icons = {"icon-beat", "icon-bass", "icon-lead", "icon-pad", "icon-fx", "icon-perc", "icon-vox"};
    qv::Object* presets = rt.createObject("Presets", mgr);
    manager->Presets = presets;
    for (int p = 0; p < options.presets; ++p) {
      auto* preset = rt.createObject("P" + std::to_string(p), presets)->addComponent<Preset>();
      preset->presetName = "Preset " + std::to_string(p);
      // The tag keeps clip names distinct between presets: the first Beat clip is "beat1" in P0,
      // "beatx1" in P1 and "beatxx1" in P2.
      const std::string tag = p == 0 ? "" : std::string(static_cast<size_t>(p), 'x');
      for (int g = 0; g < 7; ++g) {
        for (int i = 1; i <= kPadsPerGroup; ++i) {
          preset->clips(g).push_back(
              rampClip(lower(kPadPrefix[static_cast<size_t>(g)]) + tag + std::to_string(i), kLoopFrames));
          preset->pads(g).push_back(kPadPrefix[static_cast<size_t>(g)] + std::to_string(i));
        }
      }
      for (int s = 1; s <= 2; ++s) preset->shots.push_back(rampClip("shot" + tag + std::to_string(s), 4410));
    }
  });
  world_->frame();
}

Player* LoopFixture::group(const std::string& name) const {
  qv::Object* o = world_->find(name);
  return o ? o->getComponent<Player>() : nullptr;
}

qv::AudioSource* LoopFixture::voice(const std::string& groupName) const {
  qv::Object* o = world_->find(groupName);
  return o ? o->getComponent<qv::AudioSource>() : nullptr;
}

ScrButton* LoopFixture::pad(const std::string& name) const {
  qv::Object* o = world_->find(name);
  return o ? o->getComponent<ScrButton>() : nullptr;
}

// Relies on the constructor having made an object with an audio source for every name in
// kGroupNames, as the result of voice is not checked for null.
std::vector<std::string> LoopFixture::playingGroups() const {
  std::vector<std::string> out;
  for (const auto& n : kGroupNames) {
    if (voice(n)->isPlaying()) out.push_back(n);
  }
  return out;
}

// Samples are interleaved, so frame i of a channel is at 2 * i + channel. The search starts at 1
// or later because each frame is compared with the one before. A voice at half gain or less never
// drops by more than 0.5, and a reversed ramp jumps up at its wrap, so neither is found. Returns
// -1 if there is no wrap, also for an empty buffer.
int64_t LoopFixture::nextWrap(const std::vector<float>& stereo, int channel, int64_t from) {
  const int64_t frames = static_cast<int64_t>(stereo.size() / 2);
  for (int64_t i = std::max<int64_t>(from, 1); i < frames; ++i) {
    float prev = stereo[static_cast<size_t>(2 * (i - 1) + channel)];
    float cur = stereo[static_cast<size_t>(2 * i + channel)];
    if (prev - cur > 0.5f) return i;
  }
  return -1;
}

}  // namespace loops_test
