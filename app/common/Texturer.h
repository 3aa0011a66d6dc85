// A button image with two pictures, on and off, and a remembered state `fi` (true = on; the
// scene's value is the state at start). The effect switches, the effects-view button and the
// tools buttons light and unlight through it. The picture is the texture of a Texture widget
// on the object, or else the sprite name of a Sprite there (the main atlas's lit and unlit
// button art). The two recording buttons "RecButton_Open" and "RecButton_Rec" also show `on`
// while held, without changing `fi`.
//
// `changed` runs after On() and Off() with the new state (the scene ties a caption's
// labelColor to it). Main thread.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/CallbackList.h"

class Texturer : public qv::Component {
 public:
  std::string off;
  std::string on;
  bool fi = false;

  qv::ui::CallbackList<bool> changed;

  Texturer() = default;
  Texturer(std::string offPicture, std::string onPicture, bool state = false)
      : off(std::move(offPicture)), on(std::move(onPicture)), fi(state) {}

  void onStart() override;
  void onPress(bool pressed) override;

  void On();
  void Off();
  void ChangeTexture();

  // The picture shown now.
  std::string shown() const;

 private:
  void show(const std::string& picture);
};
