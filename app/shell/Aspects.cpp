/*
 * Measures the screen and sorts its long-to-short ratio into a device class, leaving both in
 * class-wide fields. A class query measures again first, so the size fields and orientation are
 * refreshed even when the class stays unchanged.
 */
#include "app/shell/Aspects.h"

#include "platform/engine/Runtime.h"

float Aspects::width = 0;
float Aspects::height = 0;
bool Aspects::isPortrait = true;
float Aspects::resolutionScreen = 0;
typeDevice Aspects::currentDevice = typeDevice::iphone;

float Aspects::ResolutionScreen(const qv::Runtime& runtime) {
  width = static_cast<float>(runtime.input().screenWidth());
  height = static_cast<float>(runtime.input().screenHeight());
  // A square or zero-sized screen counts as portrait.
  isPortrait = !(width > height);
  if (width <= 0 || height <= 0) {
    resolutionScreen = 0;
  } else {
    resolutionScreen = isPortrait ? height / width : width / height;
  }
  return resolutionScreen;
}

typeDevice Aspects::CurrentDevice(const qv::Runtime& runtime) {
  // A window of size 0 (minimised, or not yet shown) has no shape: the last class stands.
  if (ResolutionScreen(runtime) <= 0) return currentDevice;
  // For example, 1125 x 2436 gives 2.165 and lands here; 1536 x 2048 gives 1.333, an ipad.
  if (ResolutionScreen(runtime) > 2.15f && ResolutionScreen(runtime) < 2.18f) {
    currentDevice = typeDevice::iphoneX;
  } else if (ResolutionScreen(runtime) > 1.32f && ResolutionScreen(runtime) < 1.34f) {
    currentDevice = typeDevice::ipad;
  } else {
    currentDevice = typeDevice::iphone;
  }
  return currentDevice;
}

void Aspects::reset() {
  width = height = resolutionScreen = 0;
  isPortrait = true;
  currentDevice = typeDevice::iphone;
}
