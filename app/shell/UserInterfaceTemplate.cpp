/*
 * Builds interface objects from code: labels, widgets, sprites, sliders, buttons and popup lists.
 * The Create methods make a child object under a parent, anchor it and return it, while the Add
 * methods put components on an object that already exists. All sprite creation goes through
 * newSprite, which checks the name against the sprite catalog, and CreateSlider is assembled from
 * the other creators. Depths and default sizes are read from the parent's widget once, at the
 * call, so a parent needs its final depth before children are made.
 */
#include "app/shell/UserInterfaceTemplate.h"

#include <sstream>

#include "app/shell/Tools.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteCatalog.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv {

Object* UserInterfaceTemplate::newChild(Object* parent, const std::string& name) {
  return runtime().createObject(name, parent);
}

// A null object or one without a widget counts as depth 0, so a sprite or label made under it
// lands at depth 1.
int UserInterfaceTemplate::depthOf(const Object* object) {
  const ui::Widget* w = object ? object->getComponent<ui::Widget>() : nullptr;
  return w ? w->depth() : 0;
}

void UserInterfaceTemplate::anchorTo(Object* object, Object* parent) {
  auto* anchor = object->addComponent<ui::Anchor>(parent);
  anchor->setUpdateMode(ui::AnchorUpdate::OnUpdate);
}

ui::Label* UserInterfaceTemplate::AddLabel(Object* widget, const std::string& text) {
  const int depth = depthOf(widget) + 1;  // read before the label becomes one of its widgets
  auto* label = widget->addComponent<ui::Label>(text);
  label->setFont(_Font);
  label->setDepth(depth);
  // Anchored to its own object, which the kit skips: the label keeps the object's place.
  label->setAnchor(widget);
  label->setOverflow(ui::Label::Overflow::ShrinkContent);
  label->setFontSize(100);
  return label;
}

// Unlike AddLabel, the label gets an object of its own and is anchored to the parent; the caller
// receives that object, not the label.
Object* UserInterfaceTemplate::CreateLabel(Object* parent, const std::string& name, const std::string& text) {
  Object* o = newChild(parent, name);
  auto* label = o->addComponent<ui::Label>(text);
  label->setFont(_Font);
  label->setDepth(depthOf(parent) + 1);
  label->setAnchor(parent);
  label->setOverflow(ui::Label::Overflow::ShrinkContent);
  label->setFontSize(100);
  return o;
}

// Copies the parent's present size, or uses 100 by 100 when the parent is null or has no widget.
Object* UserInterfaceTemplate::CreateWidget(Object* parent, const std::string& name) {
  const ui::Widget* p = parent ? parent->getComponent<ui::Widget>() : nullptr;
  return CreateWidget(parent, name, p ? p->width() : 100, p ? p->height() : 100);
}

Object* UserInterfaceTemplate::CreateWidget(Object* parent, const std::string& name, int width, int height) {
  Object* o = newChild(parent, name);
  auto* w = o->addComponent<ui::Widget>(width, height);
  // A plain widget adds no depth level: under a parent at depth 4 it also gets 4, and a sprite
  // placed inside it gets 5.
  w->setDepth(depthOf(parent));
  anchorTo(o, parent);
  return o;
}

// Shared first half of the sprite creators; anchoring is left to them, after they have settled the
// size. Without a catalog the name is set unchecked and no size is applied. With a catalog that
// lacks the sprite, the object is still made and returned, but its sprite name stays unset.
// `atlasSize` matters only when the sprite was found.
Object* UserInterfaceTemplate::newSprite(Object* parent, const std::string& name, const std::string& sprite,
                                         bool atlasSize) {
  Object* o = newChild(parent, name);
  auto* s = o->addComponent<ui::Sprite>();
  s->setAtlas(_Atlas);
  const ui::SpriteCatalog* catalog = ui::UiRoot::spriteCatalog(runtime());
  std::optional<Vec2> size;
  if (catalog) size = catalog->spriteSize(_Atlas, sprite);
  if (catalog && !size) {
    log::warning(std::string(kWarning) + "Sprite with name " + name + " isn't found");
  } else {
    s->setSpriteName(sprite);
    if (size && atlasSize) s->setSize(static_cast<int>(size->x), static_cast<int>(size->y));
  }
  s->setDepth(depthOf(parent) + 1);
  return o;
}

Object* UserInterfaceTemplate::CreateSprite(Object* parent, const std::string& name, const std::string& sprite) {
  Object* o = newSprite(parent, name, sprite, true);
  anchorTo(o, parent);
  return o;
}

Object* UserInterfaceTemplate::CreateSprite(Object* parent, const std::string& name, const std::string& sprite,
                                            int width, int height) {
  Object* o = newSprite(parent, name, sprite, false);
  auto* s = o->getComponent<ui::Sprite>();
  if (!s->spriteName().empty()) s->setSize(width, height);  // left unset when not found
  anchorTo(o, parent);
  return o;
}

Object* UserInterfaceTemplate::CreateSprite(Object* parent, const std::string& name, const std::string& sprite,
                                            bool isBasedOnWidth, bool isBasedOnHeight, int size) {
  Object* o = newSprite(parent, name, sprite, true);
  auto* s = o->getComponent<ui::Sprite>();
  // Equal flags only cause a warning and creation goes on: with both false a found sprite keeps
  // its atlas size, with both true width is applied first and the height mode is set last.
  if (isBasedOnWidth == isBasedOnHeight) log::warning(std::string(kWarning) + "Check creation params of " + name);
  if (isBasedOnWidth) {
    s->setKeepAspectRatio(ui::Widget::AspectRatio::BasedOnWidth);
    s->setWidth(size);
  }
  if (isBasedOnHeight) {
    s->setKeepAspectRatio(ui::Widget::AspectRatio::BasedOnHeight);
    s->setHeight(size);
  }
  anchorTo(o, parent);
  return o;
}

// The track is the root: it carries the Slider and is what the caller gets back, with thumb and
// foreground as its children. It has to be made first because both take their size from it: a 400
// by 20 track gives a thumb 20 high and a foreground of 400 by 20. An empty `foregroundSprite`
// gives a plain widget with no image as the fill area.
Object* UserInterfaceTemplate::CreateSlider(Object* parent, const std::string& name, const std::string& backSprite,
                                            const std::string& thumbSprite, const std::string& foregroundSprite,
                                            bool isBasedOnWidth, bool isBasedOnHeight, int size,
                                            ui::ProgressBar::Direction direction, float startingValue) {
  Object* back = CreateSprite(parent, name, backSprite, isBasedOnWidth, isBasedOnHeight, size);
  auto* backWidget = back->getComponent<ui::Widget>();
  Object* thumb = CreateSprite(back, "Thumb", thumbSprite, false, true, backWidget->height());
  Object* foreground =
      foregroundSprite.empty()
          ? CreateWidget(back, "Foreground", backWidget->width(), backWidget->height())
          : CreateSprite(back, "Foreground", foregroundSprite, backWidget->width(), backWidget->height());

  auto* slider = back->addComponent<ui::Slider>();
  // The slider places the thumb itself; its anchor would pull it back to the centre.
  if (auto* anchor = thumb->getComponent<ui::Anchor>()) anchor->setEnabled(false);
  slider->setForeground(foreground->getComponent<ui::Widget>());
  slider->setThumb(thumb);
  slider->setFillDirection(direction);
  slider->setValue(startingValue);
  // Added after the starting value is set, so that first assignment is not logged. `name` is
  // captured by value because the handler outlives this call.
  slider->onChange.add([name](float value) {
    std::ostringstream text;
    text << value;
    log::debug(name + "'s value was changed to " + text.str());
  });
  // Only the thumb receives a collider here; the track gets none.
  AddBoxCollider(thumb);
  return back;
}

ui::Button* UserInterfaceTemplate::AddButton(Object* _Obj) {
  if (!_Obj->getComponent<ui::BoxCollider>()) AddBoxCollider(_Obj);
  auto* button = _Obj->addComponent<ui::Button>();
  // The tint reset and the analytics hook run at click time, not at creation, so the button keeps
  // its own state colours until it is first pressed. The object's name is also read then, so a
  // later rename shows in the log.
  button->onClickCallbacks.add([button] {
    Tools::ResetColorParametrs(*button);
    Tools::AMAnaliticsListenOnClickEvent(*button, button->object().name());
    log::debug(button->object().name() + " pressed");
  });
  return button;
}

// Adds a collider without looking for an existing one; AddButton makes that check itself. With a
// widget present, the collider takes its current size at once and auto-resize is switched on;
// without one it keeps its default size.
void UserInterfaceTemplate::AddBoxCollider(Object* _Obj) {
  auto* collider = _Obj->addComponent<ui::BoxCollider>();
  if (auto* w = _Obj->getComponent<ui::Widget>()) {
    w->setAutoResizeBoxCollider(true);
    collider->setSize({static_cast<float>(w->width()), static_cast<float>(w->height())});
  }
}

void UserInterfaceTemplate::AddPopupList(Object* _Obj, const std::vector<std::string>& Options) {
  auto* list = _Obj->addComponent<ui::PopupList>();
  list->atlas = _Atlas;
  list->font = _Font;
  for (const std::string& option : Options) list->addItem(option);
}

// An anchor already on the object, such as one from CreateSprite, is reused and keeps its target
// and update mode; only the offsets are replaced. One added here is given neither a target nor a
// mode.
void UserInterfaceTemplate::SetAnchors(Object* _Obj, float pixelX, float pixelY, float relativeX, float relativeY) {
  auto* anchor = _Obj->getComponent<ui::Anchor>();
  if (!anchor) anchor = _Obj->addComponent<ui::Anchor>();
  anchor->setPixelOffset({pixelX, pixelY});
  anchor->setRelativeOffset({relativeX, relativeY});
}

}  // namespace qv
