#include "scenes/kitdemo/DemoMotion.h"

#include <cmath>
#include <string>

#include "platform/ui/RoundCollider.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenColor.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/ValueTween.h"

namespace qv::scenes {

using namespace qv::ui;

namespace {

// Turns its first child by the vertical drag (0.005 per pixel, 270 degrees of travel) and
// shows the value on a label.
class DemoKnob : public Component {
 public:
  explicit DemoKnob(Label* readout) : readout_(readout) {}
  void onStart() override { show(); }
  void onDrag(Vec2 delta) override {
    value_ = std::fmin(1.0f, std::fmax(0.0f, value_ + delta.y * 0.005f));
    show();
  }
  void onDoubleClick() override {
    value_ = 0.5f;
    show();
  }

 private:
  void show() {
    if (Object* cap = object().child(0)) cap->transform().localRotation = (value_ - 0.5f) * -270.0f;
    readout_->setText("knob " + std::to_string(static_cast<int>(std::lround(value_ * 100))));
  }
  Label* readout_;
  float value_ = 0.5f;
};

}  // namespace

void addDemoKnob(DemoBuilder& b, Vec2 center) {
  Sprite* ring = b.sprite("DemoKnob", "ring", center, 130, 130, 3);
  ring->setColor(Color::hex(0x5F6670));
  b.sprite("DemoKnobCap", "knob", center, 110, 110, 4, &ring->object());
  ring->object().addComponent<RoundCollider>(65.0f);
  Label* readout = b.label("DemoKnobValue", "", {center.x, center.y + 74}, 24, demo::kMuted,
                           FontStyle::Normal, TextAlign::Center, 160);
  ring->object().addComponent<DemoKnob>(readout);
}

void buildTweens(DemoBuilder& b, float left, float top, float w, float h) {
  b.card("TweenCard", "Tweens and a value tween", left, top, w, h);
  float y = top + 108;
  // Position: a dot runs back and forth along a track.
  b.block("TweenTrack", {left + 200, y}, 320, 6, Color::hex(0x3A404A), 2);
  Sprite* dot = b.sprite("TweenDot", "circle", {left + 50, y}, 48, 48, 3);
  dot->setColor(demo::kAccent);
  auto* move = dot->object().addComponent<TweenPosition>();
  move->from = dot->object().transform().localPosition;
  move->to = move->from + Vec3{300, 0, 0};
  move->setDuration(1.5f);
  move->setMethod(Tween::Method::EaseInOut);
  move->setStyle(Tween::Style::PingPong);
  move->playForward();
  // Scale: a pad pulses.
  Sprite* pad = b.sprite("TweenPad", "Oneshot pad on@2x", {left + 470, y}, 90, 90, 3);
  auto* pulse = pad->object().addComponent<TweenScale>();
  pulse->from = {1, 1, 1};
  pulse->to = {0.8f, 0.8f, 0.8f};
  pulse->setDuration(0.5f);
  pulse->setStyle(Tween::Style::PingPong);
  pulse->playForward();
  // Alpha: a light fades in and out.
  Sprite* light = b.sprite("TweenLight", "lightGreen", {left + 600, y}, 70, 70, 3);
  auto* fade = light->object().addComponent<TweenAlpha>();
  fade->from = 1;
  fade->to = 0.15f;
  fade->setDuration(0.8f);
  fade->setStyle(Tween::Style::PingPong);
  fade->playForward();
  // Colour: a block cycles between two colours.
  Object* block = b.block("TweenColorBlock", {left + 740, y}, 110, 70, demo::kBlue, 3);
  auto* tint = block->addComponent<TweenColor>();
  tint->from = demo::kBlue;
  tint->to = Color::hex(0xC2417A);
  tint->setDuration(1.2f);
  tint->setStyle(Tween::Style::PingPong);
  tint->playForward();
  // Value tween: the knob makes five turns in ten seconds, eased in and out.
  Sprite* spinner = b.sprite("TweenSpinner", "knob", {left + 900, y}, 90, 90, 3);
  Object* spin = &spinner->object();
  ValueTween::start(*spin, 0, -1800, 10, 0, Ease::InOutSine,
                    [spin](float deg) { spin->transform().localRotation = deg; });
  (void)w;
}

}  // namespace qv::scenes
