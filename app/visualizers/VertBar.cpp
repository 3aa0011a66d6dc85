/*
 * Links slider, panel and thumb: a slider change moves the panel through goBar, and each frame
 * reads the panel's position back to place the thumb. Both measure from y0, which onStart derives
 * from the panel's starting place.
 */
#include "app/visualizers/VertBar.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Widget.h"

namespace {
constexpr const char* kChangeKey = "VertBar.goBar";

int panelHeight(qv::ui::Panel* panel) {
  auto* w = panel->object().getComponent<qv::ui::Widget>();
  return w ? w->height() : 0;
}
}  // namespace

void VertBar::onStart() {
  own_ = object().getComponent<qv::ui::Widget>();
  slider_ = object().getComponent<qv::ui::Slider>();
  if (!panel) {
    qv::log::warning("VertBar: " + object().name() + " has no panel to scroll");
    return;
  }
  // Adds 12 % of the bar's own height to the starting y: 60 for a height of 500.
  y0 = panel->object().transform().localPosition.y + (own_ ? float(own_->height()) : 0.f) * 0.12f;
  if (slider_) slider_->onChange.add(kChangeKey, [this](float) { goBar(); });
  invoke("invoker", 0.01f, [this] { invoker(); });
}

void VertBar::onDestroy() {
  // The handler captures this, so it must not outlive the component.
  if (slider_) slider_->onChange.remove(kChangeKey);
}

void VertBar::invoker() {
  if (slider_) slider_->setValue(0);
}

void VertBar::goBar() {
  if (!panel || !slider_) return;
  const float h = float(panelHeight(panel));
  // At value 1 a panel 800 high sits at y0 + 200; x and z are forced to 0.
  panel->object().transform().localPosition = {0, y0 + slider_->value() * 0.5f * h * 0.5f, 0};
}

void VertBar::onFrame() {
  if (!panel || !thumb) return;
  const int h = own_ ? own_->height() : 0;
  const float half = float(h / 2);
  // The thumb stops half the bar's height from the centre; without a widget of its own the bar
  // gives half = 0 and the thumb stays centred.
  const float offset = std::clamp(panel->object().transform().localPosition.y - y0, -half, half);
  thumb->object().transform().localPosition = {0, offset, 0};
}
