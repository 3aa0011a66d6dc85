/*
 * Builds a drop-down as child objects of the list's own object and takes it down again. A click
 * opens it, with one row per item that carries its index; a click on a row comes back through
 * select, which closes the list and then sets the value. The pointer to the built object doubles
 * as the open flag.
 */
#include "platform/ui/PopupList.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopupListItem.h"
#include "platform/ui/Sprite.h"

namespace qv::ui {

PopupList* PopupList::current_ = nullptr;

void PopupList::setValue(const std::string& v) {
  // The label is set before the comparison, so it is refreshed even if the value stays the same.
  if (textLabel_) textLabel_->setText(v);
  if (v == value_) return;
  value_ = v;
  // Saved and put back so that a callback setting another list leaves current() right for the
  // callbacks after it.
  PopupList* previous = current_;
  current_ = this;
  onChange.invoke(value_);
  current_ = previous;
}

void PopupList::setTextLabel(Label* l) {
  textLabel_ = l;
  if (l) l->setText(value_);
}

void PopupList::open() {
  if (list_) return;
  Runtime& rt = runtime();
  Widget* own = object().getComponent<Widget>();
  int width = own ? own->width() : 300;
  float top = own ? own->localRect().bottom : 0;
  int count = static_cast<int>(items_.size());
  // The list hangs below the widget: a background block, then one row per item.
  list_ = rt.createObject("Drop-down List", &object());
  list_->transform().localPosition = {own ? own->localRect().center().x : 0, top, 0};
  auto* bg = list_->addComponent<Sprite>(backgroundSprite);
  bg->setAtlas(atlas);
  bg->setType(SpriteType::Sliced);
  bg->setPivot(Pivot::Top);
  bg->setSize(width, std::max(1, count * itemHeight));
  bg->setColor(backgroundColor);
  bg->setDepth(depth);
  for (int i = 0; i < count; ++i) {
    Object* row = rt.createObject(items_[static_cast<size_t>(i)], list_);
    // The half reaches the middle of the row: with itemHeight 64 the first sits at -32, the second
    // at -96.
    row->transform().localPosition = {0, -itemHeight * (i + 0.5f), 0};
    auto* label = row->addComponent<Label>(items_[static_cast<size_t>(i)]);
    label->setFont(font);
    label->setFontSize(fontSize);
    label->setSize(width - 16, itemHeight);
    label->setColor(items_[static_cast<size_t>(i)] == value_ ? Color::hex(0xFFD54A) : textColor);
    label->setDepth(depth + 1);
    row->addComponent<BoxCollider>(Vec2{static_cast<float>(width), static_cast<float>(itemHeight)});
    row->addComponent<PopupListItem>(this, static_cast<size_t>(i));
  }
}

void PopupList::close() {
  if (!list_) return;
  runtime().destroy(list_);
  list_ = nullptr;
}

std::vector<Object*> PopupList::itemObjects() const {
  std::vector<Object*> out;
  if (list_) out = list_->children();
  return out;
}

void PopupList::select(size_t index) {
  // Rows keep the index they were made with, and the items may have been cleared since.
  if (index >= items_.size()) return;
  close();
  setValue(items_[index]);
}

void PopupList::onClick() {
  if (isOpen()) {
    close();
  } else {
    open();
  }
}

}  // namespace qv::ui
