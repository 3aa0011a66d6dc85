// A small builder for screens made in code: every call creates one object at a box given in
// virtual-screen pixels (1080 x 1920, origin top left, y down, the way a layout is drawn) and
// places it relative to its parent, whose box the builder remembers. Main thread, while a
// scene is being built.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/engine/Math.h"

namespace qv {
class Object;
class Runtime;
}  // namespace qv
namespace qv::ui {
class Label;
class Sprite;
class Widget;
}  // namespace qv::ui

namespace qv::scenes {

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  Box inset(float d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  // A box inside this one, given relative to this box's top left.
  Box sub(float dx, float dy, float ww, float hh) const { return {x + dx, y + dy, ww, hh}; }
};

enum class Fill { None, Radial, Horizontal };

class ScreenBuilder {
 public:
  // `root` covers the whole virtual screen.
  ScreenBuilder(qv::Runtime& rt, qv::Object& root);

  // An object with only a place (and a size for its children's layout).
  qv::Object* group(const std::string& name, qv::Object* parent, Box box);
  qv::ui::Sprite* sprite(const std::string& name, qv::Object* parent, Box box, const std::string& spriteName,
                         qv::Color color, int depth, Fill fill = Fill::None);
  qv::ui::Label* label(const std::string& name, qv::Object* parent, Box box, const std::string& text,
                       int size, qv::Color color, int depth, bool bold = false);
  // Makes `label` show the word of `key` in the current language (LocalizeSpace::UILocalize),
  // in capitals unless `capitals` is false, with the shipped per-language fonts.
  qv::ui::Label* localized(qv::ui::Label* label, const std::string& key, bool capitals = true);
  // When the label shows a word of the interface (its English text is in the caption table of
  // ScreenBuilder.cpp), makes it follow the language: localized() with that word's key.
  qv::ui::Label* translated(qv::ui::Label* label);
  // A caption: the text of a control as the user reads it (bold, centred). Every caption of
  // the main screen is made here, and a caption that is a word of the interface is translated.
  qv::ui::Label* caption(const std::string& name, qv::Object* parent, Box box, const std::string& text,
                         int size, qv::Color color, int depth);
  // Makes the object's box a touch area.
  void touchable(qv::Object* object);

  Box boxOf(const qv::Object* object) const;

 private:
  qv::Object* place(const std::string& name, qv::Object* parent, Box box);

  qv::Runtime& rt_;
  qv::Object& root_;
  std::unordered_map<const qv::Object*, Box> boxes_;
};

}  // namespace qv::scenes
