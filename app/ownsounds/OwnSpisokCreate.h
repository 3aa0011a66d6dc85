// The demo-track list: Lets() fills its grid (this object, named "gridDemos") with one row per
// clip of `aclip`, made from `Template_element`, a row of the recordings list. The row it is
// given must carry an audio source and have, among its descendants, "Slider" (a slider whose
// child 1 has a texture), "pathLabel" (a label) and "BtnDelete"; the row's widget takes the
// width of `anchorer` less 50, as do the grid's cells.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/Clip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Runtime.h"

namespace qv {
class Object;
}

class OwnSpisokCreate : public qv::Component {
 public:
  qv::Template Template_element;
  qv::Object* RecordingPanel = nullptr;
  qv::Object* anchorer = nullptr;
  qv::Object* Element = nullptr;
  std::string current_slide = "slider-fill";
  std::vector<qv::ClipPtr> aclip;

  void Lets();
};
