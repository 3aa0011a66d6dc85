// A button: tints its target widget by state (default, hover, pressed, disabled colours, with a
// short fade), shows a sprite per state, and runs its click callbacks on each click while it is
// enabled. The target is the button's own object unless set; setting nullptr leaves the button
// with no target (it still clicks but tints nothing). The default colour and the normal
// sprite are taken from the target when the button sets itself up (on creation, or the first
// time one of them is asked for). Main thread.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/CallbackList.h"

namespace qv {
class Object;
}

namespace qv::ui {

class Sprite;
class Widget;

class Button : public Component {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  // Run on each click, in order; keyed entries are added once (see CallbackList).
  CallbackList<> onClickCallbacks;

  // The button whose click callbacks are running, or nullptr.
  static Button* current() { return current_; }

  Object* tweenTarget() const;
  void setTweenTarget(Object* target);

  const std::string& normalSprite();
  void setNormalSprite(const std::string& name);
  void setHoverSprite(const std::string& name) { hoverSprite_ = name; }
  void setPressedSprite(const std::string& name) { pressedSprite_ = name; }
  void setDisabledSprite(const std::string& name) { disabledSprite_ = name; }

  Color defaultColor();
  void setDefaultColor(Color c);
  Color hoverColor() const { return hover_; }
  void setHoverColor(Color c) { hover_ = c; }
  Color pressedColor() const { return pressed_; }
  void setPressedColor(Color c) { pressed_ = c; }
  Color disabledColor() const { return disabled_; }
  void setDisabledColor(Color c) { disabled_ = c; }
  // Seconds of the colour fade between states (0 = at once).
  float duration() const { return duration_; }
  void setDuration(float s) { duration_ = s < 0 ? 0 : s; }

  // A disabled button ignores clicks and turns off the touch area on its object.
  bool isEnabled() const { return isEnabled_; }
  void setIsEnabled(bool enabled);
  State state() const { return state_; }
  // Takes the default colour and normal sprite from the target, once.
  void setUp();

  void onCreate() override;
  void onFrame() override;
  void onDisable() override;
  void onPress(bool pressed) override;
  void onClick() override;

 private:
  void setState(State s, bool instant);
  Widget* targetWidget() const;
  Sprite* targetSprite() const;

  Object* target_ = nullptr;
  bool targetSet_ = false;
  bool setUpDone_ = false;
  std::string normalSprite_, hoverSprite_, pressedSprite_, disabledSprite_;
  Color default_;
  Color hover_ = Color::hex(0xE1C896);
  Color pressed_ = Color::hex(0xB7A37B);
  Color disabled_ = Color::hex(0x808080);
  float duration_ = 0.2f;
  bool isEnabled_ = true;
  bool held_ = false;
  State state_ = State::Normal;
  Color fadeFrom_, fadeTo_;
  float fadeT_ = 1;
  static Button* current_;
};

}  // namespace qv::ui
