// A drop-down list of text items. A click on its object opens the list below it (a background
// sprite and one label per item, each with a touch area); a click on an item selects it, runs
// the change callbacks and closes the list; a click on the list's object again closes it. A
// label set as the text label shows the selected item. Main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/CallbackList.h"

namespace qv {
class Object;
}

namespace qv::ui {

class Label;

class PopupList : public Component {
 public:
  CallbackList<const std::string&> onChange;
  // The list whose change callbacks are running, or nullptr.
  static PopupList* current() { return current_; }

  const std::vector<std::string>& items() const { return items_; }
  void addItem(const std::string& item) { items_.push_back(item); }
  void clearItems() { items_.clear(); }

  const std::string& value() const { return value_; }
  // Selects a text (it need not be one of the items); runs the callbacks when it changed.
  void setValue(const std::string& v);
  void setTextLabel(Label* l);

  // Look of the open list.
  std::string atlas, font = "Arial", backgroundSprite = "white";
  int fontSize = 40;
  int itemHeight = 64;
  int depth = 100;  // above the screen it opens on
  Color backgroundColor = Color::hex(0x2B2F36);
  Color textColor = Color::white();

  bool isOpen() const { return list_ != nullptr; }
  void open();
  void close();
  // The open list's item objects, in item order (empty when closed).
  std::vector<Object*> itemObjects() const;
  // What a click on item `index` does.
  void select(size_t index);

  void onClick() override;
  void onDisable() override { close(); }

 private:
  std::vector<std::string> items_;
  std::string value_;
  Label* textLabel_ = nullptr;
  Object* list_ = nullptr;
  static PopupList* current_;
};

}  // namespace qv::ui
