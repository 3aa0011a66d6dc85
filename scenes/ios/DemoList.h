// The demo-track view of the recordings panel ("demosPanel"): its grid "gridDemos" lists the
// sound library's demo tracks (the "demos" of the manifest the presets came from, a sound
// pack's or the app's) with a play button and a seek slider per row, one row playing at a
// time. The "RecDemos" button in the panel's title row shows and hides it in place of the
// recordings list. The tracks are decoded on worker threads when the view first opens, so the
// scene starts without them; the rows then stay for later opens. The view goes back to the
// list when the panel closes (the panel's own close stops every "demos" row).
//
// Main thread: build() while the scene is built, the rest from presses and the frame tick.
#pragma once

#include <future>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/engine/Component.h"
#include "scenes/ios/ScreenBuilder.h"

class AllAudioRecorder;
class OwnSpisokCreate;

namespace qv::scenes {

class DemoList : public qv::Component {
 public:
  // Builds the button at `button` and the view over `area` under the panel's sliding part
  // `slide`; the component sits on the view.
  // The view's title takes the place of the panel's at `title`.
  static DemoList* build(ScreenBuilder& b, qv::Object* slide, Box title, Box button, Box area,
                         AllAudioRecorder* controller);

  ~DemoList() override;

  // The button's press: shows the view, or puts the recordings list back when it shows.
  void Toggle();
  void Show();
  // Puts the recordings list back and stops the demo rows; nothing when the view is hidden.
  void Hide();
  bool shown() const;
  // The tracks are decoded and listed.
  bool listed() const { return stage_ == Stage::Listed; }
  // Waits for the decoders started by Show() and lists their tracks now (the frame tick does
  // this without waiting once they are done); for callers that need the rows at once.
  void finishLoading();

  void onFrame() override;

  AllAudioRecorder* controller = nullptr;
  OwnSpisokCreate* list = nullptr;
  qv::Object* button = nullptr;
  qv::Object* title = nullptr;
  qv::Object* loading = nullptr;
  qv::Object* none = nullptr;

 private:
  enum class Stage { Idle, Decoding, Listed };
  struct Pending {
    std::string name;
    std::future<qv::DecodeResult> result;
  };
  void startDecoding();
  void finishDecoding();

  Stage stage_ = Stage::Idle;
  std::vector<Pending> pending_;
};

}  // namespace qv::scenes
