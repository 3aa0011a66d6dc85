#include "app/visualizers/VisualizerInit.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/AudioEngine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Sprite.h"

void VisualizerInit::onStart() { setUp(); }

void VisualizerInit::setUp() {
  Obj_frame = object().findChild("Visualizer_BG");
  Obj_to_clone = Obj_frame ? Obj_frame->findChild("Visualizer_element") : nullptr;
  if (!Obj_frame || !Obj_to_clone) {
    qv::log::warning("VisualizerInit: \"Visualizer_BG\" or its \"Visualizer_element\" is missing under " +
                     object().name());
  }
  InitHorGrid();
  if (Obj_to_clone) Obj_to_clone->setActive(false);
  freqData.assign(static_cast<size_t>(std::max(qSamples, 0)), 0.f);
  minFreq = 20;
  MaxFreq = 120;
}

void VisualizerInit::InitHorGrid() {
  V_xnum = std::min(V_xnum, kMaxCells);
  V_ynum = std::min(V_ynum, kMaxCells);
  Obj_clone.assign(static_cast<size_t>(std::max(V_ynum, 0)),
                   std::vector<qv::Object*>(static_cast<size_t>(std::max(V_xnum, 0)), nullptr));
  if (V_xnum <= 0 || !Obj_frame || !Obj_to_clone) return;
  const auto* model = Obj_to_clone->getComponent<qv::ui::Sprite>();
  for (int i = 0; i < V_xnum; ++i) {
    for (int j = 0; j < V_ynum; ++j) {
      qv::Object* cell = runtime().createObject(Obj_to_clone->name() + "(Clone)", Obj_frame);
      auto* sprite = cell->addComponent<qv::ui::Sprite>();
      if (model) {
        sprite->setAtlas(model->atlas());
        sprite->setType(model->type());
        sprite->setColor(model->color());
        sprite->setDepth(model->depth());
      }
      sprite->setSpriteName(sprites[0]);
      // The elements tile the frame with a 1 % margin and no gaps.
      const float left = 0.98f / float(V_xnum) * float(i) + 0.01f;
      const float right = 0.98f / float(V_xnum) * float(i + 1) + 0.01f;
      const float bottom = 0.98f / float(V_ynum) * float(j) + 0.01f;
      const float top = 0.98f / float(V_ynum) * float(j + 1) + 0.01f;
      sprite->setAnchor(Obj_frame, left, 0, bottom, 0, right, 0, top, 0);
      sprite->setAnchorUpdate(qv::ui::AnchorUpdate::OnStart);
      sprite->updateAnchors();
      Obj_clone[size_t(j)][size_t(i)] = cell;
    }
  }
}

void VisualizerInit::onFrame() {
  if (auto* engine = runtime().service<qv::AudioEngine>(); engine && !freqData.empty())
    engine->spectrum(std::span<float>(freqData), side);
  VisHorGrid(0, meterAmount(GetRMS(side)) * float(V_ynum));
}

float VisualizerInit::GetRMS(int /*channel*/) {
  if (freqData.empty() || MaxFreq <= 0) return 0;
  const int lo = static_cast<int>(std::floor(minFreq * float(qSamples) / MaxFreq));
  const int hi = std::min(static_cast<int>(std::floor(MaxFreq * float(qSamples) / MaxFreq)),
                          static_cast<int>(freqData.size()));
  if (hi <= lo || lo < 0) return 0;
  float sum = 0;
  for (int k = lo; k < hi; ++k) sum += std::fabs(freqData[size_t(k)]);
  return sum / float(hi - lo);
}

float VisualizerInit::meterAmount(float level) {
  const float shaped = std::pow(std::max(level, 0.f), 0.25f) * 3.1415927f;
  return std::clamp(shaped, 0.f, 1.f);
}

void VisualizerInit::VisHorGrid(int row, float V_value_sum) {
  for (int j = 0; j < V_xnum; ++j) {
    qv::Object* cell = row >= 0 && size_t(row) < Obj_clone.size() && size_t(j) < Obj_clone[size_t(row)].size()
                           ? Obj_clone[size_t(row)][size_t(j)]
                           : nullptr;
    auto* sprite = cell && runtime().alive(cell) ? cell->getComponent<qv::ui::Sprite>() : nullptr;
    if (!sprite) {
      qv::log::error("error visual");
      // Without its frame the meter cannot rebuild; it stays dark instead of rebuilding (and
      // logging) on every frame.
      if (!Obj_frame || !runtime().alive(Obj_frame)) {
        Obj_clone.clear();
        V_xnum = 0;
        return;
      }
      setUp();
      continue;
    }
    std::string name = sprites[0];
    if (V_value_sum >= float(j + 1) / float(V_xnum)) {
      name = sprites[1];
      if (V_xnum - 6 < j && j < V_xnum - 2) name = sprites[2];
      if (j > V_xnum - 3) name = sprites[3];
    }
    if (sprite->spriteName() != name) sprite->setSpriteName(name);
  }
}
