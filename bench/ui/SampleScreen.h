// A screen of interface widgets shaped like the main screen, for benchmarks: rows of pads in
// panels, each pad a sliced sprite with a label anchored to it and a touch area.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace qv::bench {

using namespace qv::ui;

struct Screen {
  VirtualClock clock;
  Runtime rt{clock};
  UiRoot* root = nullptr;
  size_t widgets = 0;

  // `pads` pads of two widgets each (sprite + anchored label), in rows of six per panel.
  explicit Screen(int pads) {
    Runtime::BuildScope scope(rt);
    Object* rootObj = rt.createObject("UI Root");
    root = rootObj->addComponent<UiRoot>();
    Object* row = nullptr;
    for (int i = 0; i < pads; ++i) {
      if (i % 6 == 0) {
        row = rt.createObject("Row" + std::to_string(i / 6), rootObj);
        row->addComponent<Panel>()->setAlpha(0.9f);
        row->transform().localPosition = {0, 900.0f - 40.0f * static_cast<float>(i / 6), 0};
      }
      Object* pad = rt.createObject("Pad" + std::to_string(i), row);
      pad->transform().localPosition = {-450.0f + 180.0f * static_cast<float>(i % 6), 0, 0};
      auto* s = pad->addComponent<Sprite>("Oneshot pad@2x");
      s->setSize(160, 160);
      s->setType(SpriteType::Sliced);
      s->setDepth(2);
      pad->addComponent<BoxCollider>(Vec2{160, 160});
      Object* text = rt.createObject("Label", pad);
      auto* l = text->addComponent<Label>("Pad " + std::to_string(i));
      l->setAnchor(pad, 0, 10, 0, 10, 1, -10, 1, -10);
      l->setFontSize(40);
      l->setDepth(3);
      widgets += 2;
    }
  }
};

}  // namespace qv::bench
