/*
 * Turns boxes drawn in virtual-screen pixels into engine objects while a screen is being built.
 * Objects made by the builder go through place(), which converts the box to a position relative to
 * the parent and remembers the box; the calls on top of it add a widget, sprite or label of the
 * same size. Since boxes stay in whole-screen coordinates, a parent has to be placed before its
 * children, and touchable() reads the remembered box later. Captions take one more path: label(),
 * then translated(), which looks the English text up in a table and attaches the localization
 * component on a match.
 */
#include "scenes/ios/ScreenBuilder.h"

#include "app/localization/LanguageFonts.h"
#include "app/localization/UILocalize.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/BoxCollider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::scenes {

// The root's box is entered first: it is the parent box for top-level objects and the fallback
// that boxOf() relies on.
ScreenBuilder::ScreenBuilder(qv::Runtime& rt, qv::Object& root) : rt_(rt), root_(root) {
  boxes_[&root_] = {0, 0, static_cast<float>(qv::ui::UiRoot::kVirtualWidth),
                    static_cast<float>(qv::ui::UiRoot::kVirtualHeight)};
}

// An object the builder did not place yields the root's box, so children of an object created
// directly in the runtime are positioned as if it covered the whole screen. That is only right
// when it sits on the screen's centre.
Box ScreenBuilder::boxOf(const qv::Object* object) const {
  auto it = boxes_.find(object);
  return it == boxes_.end() ? boxes_.at(&root_) : it->second;
}

// A null parent means the root. The box is in screen coordinates even for a nested object, not
// relative to the parent.
qv::Object* ScreenBuilder::place(const std::string& name, qv::Object* parent, Box box) {
  if (!parent) parent = &root_;
  qv::Object* o = rt_.createObject(name, parent);
  // World space is centred on the root with y up; a box is drawn from the top left, y down.
  Box p = boxOf(parent);
  // The offset runs from centre to centre, with y flipped. Under a 1080 x 1920 root, the box {40,
  // 40, 460, 100} has its centre at (270, 90), which gives cx = 270 - 540 = -270 and cy = 960 - 90
  // = 870.
  float cx = box.x + box.w / 2 - (p.x + p.w / 2);
  float cy = (p.y + p.h / 2) - (box.y + box.h / 2);
  o->transform().localPosition = {cx, cy, 0};
  // Stored as given, not as an offset, so the object can itself be a parent in the next call.
  boxes_[o] = box;
  return o;
}

qv::Object* ScreenBuilder::group(const std::string& name, qv::Object* parent, Box box) {
  qv::Object* o = place(name, parent, box);
  // Widget sizes are whole pixels: a fraction in the box is cut off here, while the position above
  // keeps it.
  o->addComponent<qv::ui::Widget>(static_cast<int>(box.w), static_cast<int>(box.h));
  return o;
}

qv::ui::Sprite* ScreenBuilder::sprite(const std::string& name, qv::Object* parent, Box box,
                                      const std::string& spriteName, qv::Color color, int depth, Fill fill) {
  qv::Object* o = place(name, parent, box);
  auto* s = o->addComponent<qv::ui::Sprite>();
  s->setSize(static_cast<int>(box.w), static_cast<int>(box.h));
  s->setSpriteName(spriteName);
  s->setColor(color);
  s->setDepth(depth);
  // Rounded panels keep their corners at any size.
  if (fill == Fill::None && (spriteName == "rounded" || spriteName == "rounded glow"))
    s->setType(qv::ui::SpriteType::Sliced);
  // A fill replaces slicing, even for the rounded pictures. Any fill other than Radial runs
  // horizontally.
  if (fill != Fill::None) {
    s->setType(qv::ui::SpriteType::Filled);
    s->setFillDirection(fill == Fill::Radial ? qv::ui::FillDirection::Radial360
                                             : qv::ui::FillDirection::Horizontal);
  }
  return s;
}

qv::ui::Label* ScreenBuilder::label(const std::string& name, qv::Object* parent, Box box,
                                    const std::string& text, int size, qv::Color color, int depth,
                                    bool bold) {
  qv::Object* o = place(name, parent, box);
  auto* l = o->addComponent<qv::ui::Label>();
  l->setSize(static_cast<int>(box.w), static_cast<int>(box.h));
  l->setText(text);
  l->setFontSize(size);
  l->setColor(color);
  l->setDepth(depth);
  if (bold) l->setFontStyle(qv::ui::FontStyle::Bold);
  return l;
}

// Adds a new UILocalize on each call, so call it once per label; a caption whose text is in the
// table below already has one. Returns the same label so that calls can be chained.
qv::ui::Label* ScreenBuilder::localized(qv::ui::Label* label, const std::string& key, bool capitals) {
  using LocalizeSpace::UILocalize;
  auto* l10n = label->object().addComponent<UILocalize>(
      key, capitals ? UILocalize::Capitalization::ToUpperCase : UILocalize::Capitalization::None);
  l10n->fontByLanguage = LocalizeSpace::LanguageFonts::Shipped();
  return label;
}

namespace {
// The captions of the main screen that are words of the interface, by their English text, and
// the localization key of each (tools/l10n/words.json holds the words).
struct CaptionKey {
  const char* text;
  const char* key;
};
// Searched from the top, and the first match wins: a text listed twice gets the key of its first
// entry. A new caption that should follow the language needs its exact English text here.
constexpr CaptionKey kCaptionKeys[] = {
    {"PRESET", "preset"},         {"RANDOM", "random"},        {"RESET", "reset"},
    {"STOP", "stop"},             {"KEYS", "keys"},            {"REVERSE", "reverse"},
    {"XY PAD", "xypad"},          {"ONE-SHOTS", "oneshots"},   {"EFFECTS", "effects"},
    {"LOW-PASS", "fx.lowpass"},   {"HIGH-PASS", "fx.highpass"}, {"DELAY", "fx.delay"},
    {"REVERB", "fx.reverb"},      {"TEMPO", "tempo"},          {"TRANSPOSE", "transpose"},
    {"KEY LOCK", "keylock"},
    {"TOUCH AND DRAG", "hint.drag"}, {"SPACE", "key.space"},   {"BKSP", "key.bksp"},
    {"MIC", "own.mic"},           {"SAMPLE", "own.sample"},    {"IMPORT", "own.import"},
    {"CANCEL", "cancel"},         {"CHOOSE AUDIO", "own.choose"},
    {"DEL", "key.del"},           {"TAB", "key.tab"},          {"PGUP", "key.pgup"},
    {"PGDN", "key.pgdn"},         {"ENTER", "key.enter"},      {"END", "key.end"},
    {"VOLUME", "volume"},         {"PITCH", "pitch"},          {"PAN", "pan"},
    {"PIANO", "piano"},           {"MIXER", "mixer"},          {"SHIFT", "key.shift"},
    {"CTRL", "key.ctrl"},         {"ALT", "key.alt"},          {"HOME", "key.home"},
    {"RCTRL", "key.rctrl"},
    {"FREE", "quantize.off"},     {"ON BEAT", "quantize.beat"}, {"ON BAR", "quantize.bar"},
    {"RECORDINGS", "recordings"}, {"DELETE", "delete"},        {"SHARE", "share"},
    {"CANCEL", "cancel"},         {"CLOSE", "close"},          {"INFO", "info"},
    {"DELETE THIS RECORDING?", "delete.ask"},
    {"QUIT?", "quit.ask"},        {"QUIT", "quit"},
    {"SETTINGS", "settings"},     {"GUIDED TOUR", "settings.tour"}, {"RESTART", "settings.restart"},
    {"ABLETON LINK", "link"},     {"CONNECTED", "link.peers"},
    {"ON", "link.on"},            {"OFF", "link.off"},
    {"DEMOS", "demos"},           {"DEMO TRACKS", "demos.title"}, {"LOADING\xE2\x80\xA6", "demos.loading"},
    {"MIDI", "midi.title"},       {"INPUT", "midi.in"},        {"OUTPUT", "midi.out"},      {"LEARN", "midi.learn"},
    {"AUDIO", "audio.title"},     {"BUFFER", "audio.buffer"},
};
}  // namespace

// Compares the whole text, capitals included: "STOP" gets the key "stop", while "Stop" would be
// left as it is. The match uses the label's current text, so the text has to be set before this
// call.
qv::ui::Label* ScreenBuilder::translated(qv::ui::Label* label) {
  for (const CaptionKey& c : kCaptionKeys)
    if (label->text() == c.text) return localized(label, c.key);
  return label;
}

qv::ui::Label* ScreenBuilder::caption(const std::string& name, qv::Object* parent, Box box,
                                      const std::string& text, int size, qv::Color color, int depth) {
  qv::ui::Label* l = label(name, parent, box, text, size, color, depth, true);
  // Wrapped between words where the box has room for a second line, never inside a word (the
  // line breaking rules keep words whole); the text roles keep captions of a kind at one size.
  l->setMultiLine(true);
  return translated(l);
}

// The collider needs no offset, because place() puts the object at the centre of its box. For an
// object without a remembered box the touch area becomes the whole screen.
void ScreenBuilder::touchable(qv::Object* object) {
  Box box = boxOf(object);
  object->addComponent<qv::ui::BoxCollider>(qv::Vec2{box.w, box.h});
}

}  // namespace qv::scenes
