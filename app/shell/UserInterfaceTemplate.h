// Builds interface objects from code instead of placing them in a scene: labels, plain
// widgets, sprites and sliders as named children of a parent, buttons with touch areas, popup
// lists, and the offsets of an object's anchor. Every created object draws one above (labels,
// sprites) or level with (widgets) its parent and stays anchored to it. Sprites come from
// `_Atlas` and text uses `_Font`; a sprite size is read from the runtime's sprite catalog when
// there is one (without one, as in headless runs, every name is taken as given and the size
// is left to the caller). Warnings start with "MAD UI WARNING: ".
//
// Main thread, on a component attached to a scene object (it needs the runtime).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/ProgressBar.h"

namespace qv::ui {
class Button;
class Label;
}  // namespace qv::ui

namespace qv {

class UserInterfaceTemplate : public Component {
 public:
  std::string _Atlas;          // atlas of every sprite, slider and popup list made here ("" = main)
  std::string _Font = "Arial";  // font family of every label and popup list made here

  static constexpr const char* kWarning = "MAD UI WARNING: ";

  // A child that carries a label filling `parent` (shrinks its text to fit, size 100).
  Object* CreateLabel(Object* parent, const std::string& name, const std::string& text);
  // The same label on `widget` itself.
  ui::Label* AddLabel(Object* widget, const std::string& text);

  // A child with a plain widget of the parent's size, or of the given size.
  Object* CreateWidget(Object* parent, const std::string& name);
  Object* CreateWidget(Object* parent, const std::string& name, int width, int height);

  // A child with a sprite at its atlas size, at the given size, or of fixed aspect with one
  // side set to `size` (the height rule wins when both flags are set).
  Object* CreateSprite(Object* parent, const std::string& name, const std::string& sprite);
  Object* CreateSprite(Object* parent, const std::string& name, const std::string& sprite, int width,
                       int height);
  Object* CreateSprite(Object* parent, const std::string& name, const std::string& sprite, bool isBasedOnWidth,
                       bool isBasedOnHeight, int size);

  // A slider: the back sprite `name` with the children "Thumb" and "Foreground" (a sprite,
  // or a plain widget when foregroundSprite is ""). Returns the back object.
  Object* CreateSlider(Object* parent, const std::string& name, const std::string& backSprite,
                       const std::string& thumbSprite, const std::string& foregroundSprite, bool isBasedOnWidth,
                       bool isBasedOnHeight, int size, ui::ProgressBar::Direction direction, float startingValue);

  // Makes _Obj a button (with a box collider if it has none); each click clears its tints,
  // passes the analytics hook and logs "<name> pressed".
  ui::Button* AddButton(Object* _Obj);
  // A box collider the size of the object's widget that follows the widget's size.
  void AddBoxCollider(Object* _Obj);
  // A popup list with `Options` as its items, in order.
  void AddPopupList(Object* _Obj, const std::vector<std::string>& Options);
  // The offsets of the object's anchor component (one is added if it has none).
  void SetAnchors(Object* _Obj, float pixelX, float pixelY, float relativeX, float relativeY);

 private:
  Object* newChild(Object* parent, const std::string& name);
  Object* newSprite(Object* parent, const std::string& name, const std::string& sprite, bool atlasSize);
  static int depthOf(const Object* object);
  static void anchorTo(Object* object, Object* parent);
};

}  // namespace qv
