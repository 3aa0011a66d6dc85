#include "scenes/ios/MeterView.h"

#include "app/visualizers/MiniVisualizer.h"
#include "app/visualizers/VisualizerInit.h"
#include "platform/engine/Object.h"
#include "platform/ui/Sprite.h"
#include "scenes/ios/Layout.h"
#include "scenes/ios/PadFillLook.h"

namespace qv::scenes {

qv::Object* buildMeter(ScreenBuilder& b, qv::Object* parent, Box band) {
  using namespace layout;
  qv::Object* meter = b.group("Visualizer", parent, band);
  // The frame is a slightly raised strip, so the unlit elements sit on something in silence
  // instead of floating over the background.
  auto* frame = b.sprite("Visualizer_BG", meter, band, "rounded", Color::hex(0x181B25), kDepthPanel);
  frame->setType(qv::ui::SpriteType::Sliced);
  auto* element = b.sprite("Visualizer_element", &frame->object(), band.inset(4), "meter off", Color::white(),
                           kDepthPanel + 1);
  element->setType(qv::ui::SpriteType::Simple);

  auto* vis = meter->addComponent<VisualizerInit>();
  vis->V_xnum = kMeterColumns;
  vis->V_ynum = 1;
  vis->sprites = {"meter off", "meter on", "meter high", "meter top"};
  return meter;
}

void addPadFill(qv::Object* filler) {
  if (!filler) return;
  filler->addComponent<MiniVisualizer>();
  filler->addComponent<PadFillLook>();
}

}  // namespace qv::scenes
