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
  checkSprites();
  InitHorGrid();
  if (Obj_to_clone) Obj_to_clone->setActive(false);
  freqData.assign(static_cast<size_t>(std::max(qSamples, 0)), 0.f);
  minFreq = 20;
  MaxFreq = 120;
}

void VisualizerInit::checkSprites() {
  // A missing look would make lit elements vanish (an empty sprite name draws nothing), so the
  // gap is named once and filled with the nearest lower look.
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (!sprites[i].empty()) continue;
    qv::log::warning("VisualizerInit: sprite name " + std::to_string(i) + " of " + object().name() +
                     " is missing; using " + (i == 0 ? std::string("none") : "the one below it"));
    if (i > 0) sprites[i] = sprites[i - 1];
  }
}

void VisualizerInit::destroyElements() {
  for (auto& row : Obj_clone)
    for (qv::Object* cell : row)
      if (cell && runtime().alive(cell)) runtime().destroy(cell);
  Obj_clone.clear();
}

void VisualizerInit::InitHorGrid() {
  // The element table holds at most kMaxCells a side; a larger grid from the scene is cut to it.
  V_xnum = std::clamp(V_xnum, 0, kMaxCells);
  V_ynum = std::clamp(V_ynum, 0, kMaxCells);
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
    if (!engine->spectrum(std::span<float>(freqData), side)) std::fill(freqData.begin(), freqData.end(), 0.0f);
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
  if (dark_) return;
  for (int j = 0; j < V_xnum; ++j) {
    qv::Object* cell = row >= 0 && size_t(row) < Obj_clone.size() && size_t(j) < Obj_clone[size_t(row)].size()
                           ? Obj_clone[size_t(row)][size_t(j)]
                           : nullptr;
    auto* sprite = cell && runtime().alive(cell) ? cell->getComponent<qv::ui::Sprite>() : nullptr;
    if (!sprite) {
      repairMissingElement();
      return;
    }
    // A pointer into `sprites`: choosing a look copies no string.
    const std::string* name = &sprites[0];
    if (V_value_sum >= float(j + 1) / float(V_xnum)) {
      name = &sprites[1];
      if (V_xnum - 6 < j && j < V_xnum - 2) name = &sprites[2];
      if (j > V_xnum - 3) name = &sprites[3];
    }
    if (sprite->spriteName() != *name) sprite->setSpriteName(*name);
  }
  rebuilt_ = false;  // a whole row drawn: a later gap may be mended again
}

void VisualizerInit::repairMissingElement() {
  if (dark_) return;
  qv::log::error("error visual");
  // One rebuild mends an element destroyed from outside. When the rebuild did not give a whole
  // grid (the frame or the template is gone) the next frame finds a gap again: then the meter
  // stays dark rather than rebuilding, and logging, on every frame.
  if (rebuilt_) {
    destroyElements();
    dark_ = true;
    return;
  }
  rebuilt_ = true;
  destroyElements();
  setUp();
}
