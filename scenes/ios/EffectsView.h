// The effects view of the main screen ("FX_panel", over the pads in the pad area): the XY
// pad "FXController" with its marker, the four effect switches and the tempo ("bpm") and
// transpose ("transpose") steppers with their number labels, wired to the `Mixer` on the
// main camera. Main thread, while the scene is built.
#pragma once

#include <array>

namespace qv {
class Object;
}
class Mixer;

namespace qv::scenes {

class ScreenBuilder;

struct EffectsView {
  qv::Object* panel = nullptr;   // "FX_panel"
  qv::Object* pad = nullptr;     // "FXController"
  qv::Object* glow = nullptr;    // the view's background light (FXButton's fxbg)
  qv::Object* hint = nullptr;    // "DragHint", FXButton's trigger
  // The switch buttons in the order the full reset wants them: delay, high-pass, low-pass,
  // reverb.
  std::array<qv::Object*, 4> resetOrder{};
};

EffectsView buildEffectsView(ScreenBuilder& b, qv::Object* uiRoot, qv::Object* camera, ::Mixer& mixer);

}  // namespace qv::scenes
