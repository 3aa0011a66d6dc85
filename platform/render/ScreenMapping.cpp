#include "platform/render/ScreenMapping.h"

#include <algorithm>
#include <cmath>

namespace qv::render {

ScreenMapping ScreenMapping::fit(int screenWidth, int screenHeight, float virtualWidth, float virtualHeight) {
  ScreenMapping m;
  // A window minimised to nothing still gets a usable, if tiny, mapping: dividing by a zero
  // scale later would turn every pointer position into infinity.
  m.screenWidth = std::max(screenWidth, 1);
  m.screenHeight = std::max(screenHeight, 1);
  m.virtualWidth = virtualWidth > 0 ? virtualWidth : kVirtualWidth;
  m.virtualHeight = virtualHeight > 0 ? virtualHeight : kVirtualHeight;
  m.scale = std::min(static_cast<float>(m.screenWidth) / m.virtualWidth,
                     static_cast<float>(m.screenHeight) / m.virtualHeight);
  m.offsetX = (static_cast<float>(m.screenWidth) - m.virtualWidth * m.scale) * 0.5f;
  m.offsetY = (static_cast<float>(m.screenHeight) - m.virtualHeight * m.scale) * 0.5f;
  return m;
}

void ScreenMapping::viewport(int& x, int& y, int& w, int& h) const {
  const float x0 = std::floor(offsetX), y0 = std::floor(offsetY);
  const float x1 = std::ceil(offsetX + virtualWidth * scale);
  const float y1 = std::ceil(offsetY + virtualHeight * scale);
  x = static_cast<int>(x0);
  y = static_cast<int>(y0);
  w = static_cast<int>(x1 - x0);
  h = static_cast<int>(y1 - y0);
}

bool ScreenMapping::onVirtualScreen(Vec2 p) const {
  const Vec2 v = toVirtual(p);
  return v.x >= 0 && v.y >= 0 && v.x < virtualWidth && v.y < virtualHeight;
}

}  // namespace qv::render
