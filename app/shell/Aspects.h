// The shape of the screen: its aspect ratio (long side over short side) and the device class
// that follows from it: very tall notched phones (`iphoneX`), 4:3 tablets (`ipad`) and
// everything else (`iphone`). The results of the last query stay in class-wide fields, which
// ConvertingAspectPanel reads. On the desktop the screen is the window.
//
// Main thread only.
#pragma once

#include "platform/engine/Component.h"

namespace qv {
class Runtime;
}

enum class typeDevice { iphone = 0, ipad = 1, iphoneX = 2 };

class Aspects : public qv::Component {
 public:
  static float width;
  static float height;
  // Not wider than tall; true until the first query.
  static bool isPortrait;
  static float resolutionScreen;
  static typeDevice currentDevice;

  // Reads the screen's size and returns long side / short side.
  static float ResolutionScreen(const qv::Runtime& runtime);
  // Classifies the screen (each bound strict): 2.15..2.18 iphoneX, 1.32..1.34 ipad. A screen
  // of size 0 (a minimised window) is not classified: the last class is returned unchanged.
  static typeDevice CurrentDevice(const qv::Runtime& runtime);
  // Back to the state before any query (a new test world starts clean).
  static void reset();
};
