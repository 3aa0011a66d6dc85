// The level meter: every frame it reads the spectrum of the final mix, reduces a band of it to
// one level and lights a row of elements like a bar graph (the upper elements in two further
// looks). The elements are made at start from the template "Visualizer_element" under
// "Visualizer_BG" and tile that frame.
//
// Main thread only; allocates nothing per frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace qv {
class Object;
}

class VisualizerInit : public qv::Component {
 public:
  static constexpr int kMaxCells = 100;

  int side = 0;
  int V_xnum = 1;
  int V_ynum = 10;
  // [0] unlit, [1] lit, [2] lit in the upper band, [3] lit at the top.
  std::array<std::string, 4> sprites;
  // The made elements, [row][column].
  std::vector<std::vector<qv::Object*>> Obj_clone;
  qv::Object* Obj_to_clone = nullptr;
  qv::Object* Obj_frame = nullptr;
  std::vector<float> freqData;
  float minFreq = 20;
  float MaxFreq = 120;
  int qSamples = 128;

  void onStart() override;
  void onFrame() override;

  void InitHorGrid();
  // The mean magnitude of the band minFreq..MaxFreq of the last spectrum (channel `side`).
  float GetRMS(int channel);
  void VisHorGrid(int row, float V_value_sum);

  // The share of the meter a level lights: level^0.25 * pi, limited to 0..1.
  static float meterAmount(float level);

 private:
  void setUp();
  void checkSprites();
  void destroyElements();
  // An element is gone: log "error visual" and rebuild once; a second gap darkens the meter.
  void repairMissingElement();

  bool rebuilt_ = false;
  bool dark_ = false;
};
