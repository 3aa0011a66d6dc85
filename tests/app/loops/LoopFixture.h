// A small hand-built loop scene for the loop-engine tests: seven groups ("E" is the hold
// group) of three pads each with the pad child layout, a preset manager with its master loop
// and presets, the main-screen controller and two one-shot pads. Every loop is a mono ramp
// (sample n = n / length), so the rendered output shows a voice's play position.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/loops/AllAudioRecorder.h"
#include "app/loops/Player.h"
#include "app/loops/PresetScr.h"
#include "app/loops/ScrButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "tests/harness/World.h"

namespace loops_test {

inline const std::array<std::string, 7> kGroupNames = {"Beat", "Bass", "Lead", "Pads", "E", "Perc", "Vox"};
inline const std::array<std::string, 7> kPadPrefix = {"Beat", "Bass", "Lead", "Pad", "Fx", "Perc", "Vox"};
constexpr int kPadsPerGroup = 3;
constexpr int64_t kLoopFrames = 22050;  // half a second at 44100 Hz

qv::ClipPtr rampClip(const std::string& name, int64_t frames);

struct FixtureOptions {
  int presets = 2;
  qv::test::WorldOptions world;
};

class LoopFixture {
 public:
  explicit LoopFixture(FixtureOptions options = {});

  qv::test::World& world() { return *world_; }
  Player* group(const std::string& name) const;
  qv::AudioSource* voice(const std::string& groupName) const;
  ScrButton* pad(const std::string& name) const;
  qv::AudioSource* master() const { return PresetScr::loop; }
  PresetScr* manager = nullptr;
  AllAudioRecorder* controller = nullptr;

  // Names of the groups whose voice plays.
  std::vector<std::string> playingGroups() const;

  // Index of the first frame >= from where the channel's ramp wraps (drops by more than half).
  static int64_t nextWrap(const std::vector<float>& stereo, int channel, int64_t from);

 private:
  std::unique_ptr<qv::test::World> world_;
};

}  // namespace loops_test
