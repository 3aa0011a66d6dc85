// The real main scene in the headless world, for the effects tests: the Mixer and the XY pad
// as the scene wires them, test signals put straight on group voices, pointer events at
// canvas points of the pad and small measurements of the rendered mix.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/effects/FXSquer_Scr.h"
#include "app/effects/Mixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Clip.h"
#include "platform/engine/Input.h"
#include "tests/harness/World.h"

namespace effects_test {

class EffectsFixture {
 public:
  // The main scene on a world with these options (the app's scenes are registered here).
  explicit EffectsFixture(qv::test::WorldOptions options = {});

  qv::test::World& w() { return *world_; }
  Mixer& mixer();
  FXSquer_Scr& pad();
  qv::AudioSource* voice(const std::string& object);
  qv::Object* control(const std::string& parent, const std::string& child);

  // Puts a looping clip on a group's voice and plays it.
  void playOn(const std::string& group, qv::ClipPtr clip);

  // Interface press / release delivered to an object (as a touch or a key would), then a frame.
  void press(qv::Object* o);
  void release(qv::Object* o);

  // Opens the effects view through its button (the view tab would also switch the pad's
  // current effect on), so the pad takes touches.
  void openEffectsView();

  // A pointer event at a point of the XY pad: fx, fy from -1 (left, bottom) to 1 (right, top)
  // of the pad's square; then a frame.
  void pointer(qv::PointerEvent::Kind kind, float fx, float fy);

  // Two moves to a point of the pad (the second a hair further: a move of no distance is no
  // drag), so the point is applied, one event behind, by the second.
  void dragTo(float fx, float fy);

  // Renders `seconds` and returns the mix (interleaved stereo), dropping what came before.
  std::vector<float> render(double seconds);

 private:
  std::unique_ptr<qv::test::World> world_;
};

qv::ClipPtr sineClip(float hz, float amplitude, int seconds = 2);
qv::ClipPtr noiseClip(float amplitude, int seconds = 2);
qv::ClipPtr rampClip(int64_t frames);

// Root mean square of the left channel.
double rms(const std::vector<float>& stereo);
double peak(const std::vector<float>& stereo);
// Energy of the left channel above `hz`, summed over DFT windows of 2048 frames.
double energyAbove(const std::vector<float>& stereo, double hz);
// Frequency of the left channel from its upward zero crossings.
double frequency(const std::vector<float>& stereo);
double dB(double ratio);

}  // namespace effects_test
