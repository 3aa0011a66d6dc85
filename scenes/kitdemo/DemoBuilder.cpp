/*
 * Builds the demo's objects under the interface root from points measured from the top left. Each
 * helper rests on node, which creates an object under its parent and lets placeAt convert the
 * point to world space; block, sprite and label then add one component and size it. card combines
 * a sprite with a label for its title.
 */
#include "scenes/kitdemo/DemoBuilder.h"

#include "platform/ui/UiRoot.h"

namespace qv::scenes {

using namespace qv::ui;

void DemoBuilder::placeAt(Object& o, Vec2 v) {
  // The root sits at the world origin in the middle of the 1080 x 1920 screen, y up.
  Vec3 p = o.worldPosition();
  // The origin moves to the screen's centre and y flips: (40, 75) becomes (40 - 540, 960 - 75) =
  // (-500, 885). z keeps its value.
  o.setWorldPosition({v.x - UiRoot::kVirtualWidth * 0.5f, UiRoot::kVirtualHeight * 0.5f - v.y, p.z});
}

Object* DemoBuilder::node(const std::string& name, Vec2 v, Object* parent) {
  Object* o = rt_.createObject(name, parent ? parent : &root_);
  // Placed after parenting and in world space, so a child's point is a screen point too, not an
  // offset from its parent.
  placeAt(*o, v);
  return o;
}

Object* DemoBuilder::block(const std::string& name, Vec2 center, int w, int h, Color c, int depth,
                           Object* parent) {
  Object* o = node(name, center, parent);
  auto* wd = o->addComponent<Widget>(w, h);
  wd->setFilled(true);
  wd->setColor(c);
  wd->setDepth(depth);
  return o;
}

Sprite* DemoBuilder::sprite(const std::string& name, const std::string& spriteName, Vec2 center, int w, int h,
                            int depth, Object* parent) {
  Object* o = node(name, center, parent);
  auto* s = o->addComponent<Sprite>(spriteName);
  s->setSize(w, h);
  s->setDepth(depth);
  return s;
}

Object* DemoBuilder::card(const std::string& name, const std::string& title, float left, float top, float w,
                          float h) {
  Sprite* s =
      sprite(name, "rounded", {left + w / 2, top + h / 2}, static_cast<int>(w), static_cast<int>(h), 1);
  s->setType(SpriteType::Sliced);
  s->setColor(demo::kCard);
  // The title starts 28 in from the left, and taking 56 off the width leaves 28 on the right: 964
  // for a card 1020 wide.
  label(name + " Title", title, {left + 28, top + 34}, 34, demo::kTitle, FontStyle::Bold, TextAlign::Left,
        static_cast<int>(w) - 56);
  return &s->object();
}

Label* DemoBuilder::label(const std::string& name, const std::string& text, Vec2 at, int size, Color c,
                          FontStyle style, TextAlign align, int width, Object* parent) {
  Object* o = node(name, at, parent);
  auto* l = o->addComponent<Label>(text);
  l->setFontSize(size);
  l->setFontStyle(style);
  l->setColor(c);
  l->setAlignment(align);
  l->setPivot(align == TextAlign::Left    ? Pivot::Left
              : align == TextAlign::Right ? Pivot::Right
                                          : Pivot::Center);
  // The box is one line high, 1.3 times the font size cut to a whole number: 34 gives 44. Callers
  // that want more lines must raise the height themselves.
  l->setSize(width, static_cast<int>(size * 1.3f));
  l->setMultiLine(false);
  l->setDepth(5);
  return l;
}

}  // namespace qv::scenes
