#include "scenes/ios/TourPlacer.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Widget.h"
#include "scenes/ios/ScreenLayout.h"

namespace qv::scenes {
namespace {

constexpr float kGap = 24;

bool overlaps(Box a, Box b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

}  // namespace

Box TourPlacer::beside(Box f, float cw, float ch, float w, float h, const std::vector<int>& sides) {
  const float m = layout::kMargin;
  auto clampX = [&](float x) { return std::clamp(x, m, std::max(m, w - cw - m)); };
  auto clampY = [&](float y) { return std::clamp(y, m, std::max(m, h - ch - m)); };
  Box last{};
  for (int side : sides) {
    Box c{};
    bool room = false;
    switch (side) {
      case 0:
        c = {f.x + f.w + kGap, clampY(f.y + f.h / 2 - ch / 2), cw, ch};
        room = c.x + cw <= w - m / 2;
        break;
      case 1:
        c = {f.x - kGap - cw, clampY(f.y + f.h / 2 - ch / 2), cw, ch};
        room = c.x >= m / 2;
        break;
      case 2:
        c = {clampX(f.x + f.w / 2 - cw / 2), f.y + f.h + kGap, cw, ch};
        room = c.y + ch <= h - m / 2;
        break;
      default:
        c = {clampX(f.x + f.w / 2 - cw / 2), f.y - kGap - ch, cw, ch};
        room = c.y >= m / 2;
        break;
    }
    last = c;
    if (room) return c;
  }
  return last;
}

void TourPlacer::put(qv::Object* o, Box box, float scale) {
  if (!o) return;
  // Every part hangs in a group that covers the whole screen, centred on it like the root.
  const layout::Plan& plan = layout->plan();
  o->transform().localPosition = {box.x + box.w / 2 - plan.width / 2, plan.height / 2 - (box.y + box.h / 2), 0};
  o->transform().localScale = {scale, scale, 1};
}

void TourPlacer::placeAll() {
  const layout::Plan& plan = layout->plan();
  const float w = plan.width, h = plan.height;
  if (dim) {
    if (auto* widget = dim->getComponent<qv::ui::Widget>())
      widget->setSize(static_cast<int>(w + 0.5f), static_cast<int>(h + 0.5f));
    // The overlay takes every touch while the tour shows: all of the screen, whatever its shape.
    if (auto* touch = dim->getComponent<qv::ui::BoxCollider>()) touch->setSize({w, h});
  }
  cards_.clear();
  // Cards keep their portrait size in portrait; in landscape they are narrower and drawn a
  // little smaller, so one fits beside a column.
  const float cardScale = plan.landscape ? 0.62f : 1.0f;
  for (const Stage& s : stages) {
    const Box area = layout->mapped(s.area);
    const Box frame = area.inset(-10 * std::min(1.0f, cardScale + 0.2f));
    if (s.frame) {
      // The frame is a sliced sprite: its size changes, its corners do not.
      put(s.frame, frame, 1);
      if (auto* widget = s.frame->getComponent<qv::ui::Widget>())
        widget->setSize(static_cast<int>(frame.w + 0.5f), static_cast<int>(frame.h + 0.5f));
    }
    const float cw = 940 * cardScale, ch = 190 * cardScale;
    const bool upper = area.y + area.h / 2 < h / 2;
    std::vector<int> sides = plan.landscape ? std::vector<int>{0, 1, 2, 3}
                                            : (upper ? std::vector<int>{2, 3} : std::vector<int>{3, 2});
    const Box card = beside(frame, cw, ch, w, h, sides);
    cards_.push_back(card);
    put(s.card, card, cardScale);
  }
}

void TourPlacer::placeHint(const Stage* shown) {
  const layout::Plan& plan = layout->plan();
  const float s = plan.landscape ? 0.62f : 1.0f;
  const float bw = hintBlock.w * s, bh = hintBlock.h * s;
  Box block{(plan.width - bw) / 2, (plan.height - bh) / 2, bw, bh};
  if (shown) {
    const size_t i = static_cast<size_t>(shown - stages.data());
    const Box card = i < cards_.size() ? cards_[i] : Box{};
    const Box area = layout->mapped(shown->area).inset(-10);
    // Next to the card, on the side away from the frame; the first that keeps clear of it.
    const std::vector<int> sides = plan.landscape ? std::vector<int>{2, 3, 0, 1} : std::vector<int>{2, 3};
    for (int side : sides) {
      Box b = beside(card, bw, bh, plan.width, plan.height, {side});
      if (!overlaps(b, area) && !overlaps(b, card) && b.y >= 0 && b.y + bh <= plan.height) {
        block = b;
        break;
      }
    }
  }
  for (size_t k = 0; k < hint.size() && k < hintBoxes.size(); ++k) {
    const Box at = hintBoxes[k];
    put(hint[k], {block.x + (at.x - hintBlock.x) * s, block.y + (at.y - hintBlock.y) * s, at.w * s, at.h * s}, s);
  }
}

void TourPlacer::onFrame() {
  if (!layout) return;
  bool moved = false;
  if (layout->placements() != placedFor_) {
    placedFor_ = layout->placements();
    placeAll();
    moved = true;
  }
  const Stage* shown = nullptr;
  for (const Stage& s : stages) {
    const auto* w = s.stage ? s.stage->getComponent<qv::ui::Widget>() : nullptr;
    if (w && w->alpha() > 0.5f) shown = &s;
  }
  if (moved || shown != hintFor_ || !hintPlaced_) {
    hintFor_ = shown;
    hintPlaced_ = true;
    placeHint(shown);
  }
}

}  // namespace qv::scenes
