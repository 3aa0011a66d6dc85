#include "app/shell/ConvertingAspectPanel.h"

#include "app/shell/Aspects.h"
#include "platform/engine/Object.h"
#include "platform/ui/Widget.h"

void ConvertingAspectPanel::onCreate() {
  // The orientation is the one the last query left; a landscape window keeps its layout.
  if (!Aspects::isPortrait) return;
  // A minimised window has no shape to adapt to; the object keeps its layout.
  if (Aspects::ResolutionScreen(runtime()) <= 0) return;
  switch (Aspects::CurrentDevice(runtime())) {
    case typeDevice::iphoneX:
      if (auto* widget = object().getComponent<qv::ui::Widget>(); widget && isChangeOffset) {
        widget->topAnchor.absolute = static_cast<float>(topIphoneXOffset);
        widget->bottomAnchor.absolute = static_cast<float>(bottomIphoneXOffset);
      }
      object().transform().localScale = {scale, scale, scale};
      break;
    case typeDevice::ipad:
      object().transform().localScale = {ipadScale, ipadScale, ipadScale};
      break;
    case typeDevice::iphone:
      break;
  }
}
