/*
 * Parses hex colours and adjusts objects and buttons through their setters, with no state beyond
 * one shared click handler. The position setters read the whole world position, replace one
 * coordinate and write it back, so the other two keep their values. A failed colour parse writes
 * nothing to the caller's colour.
 */
#include "app/shell/Tools.h"

#include <cctype>

#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"

namespace qv {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Tools::HexToColor(Color& c, const std::string& hex) {
  std::string digits;
  for (char ch : hex) {
    if (ch != '#') digits += ch;
  }
  int v[6];
  bool ok = digits.size() >= 6;
  // Testing `ok` first keeps a short text from being indexed past its end, and stops at the first
  // character that is no hex digit.
  for (int i = 0; ok && i < 6; ++i) {
    v[i] = hexDigit(digits[static_cast<size_t>(i)]);
    ok = v[i] >= 0;
  }
  if (!ok) {
    // A half-parsed colour would be a wrong colour without a trace; keeping the old one and
    // saying so points at the bad text.
    log::warning("Tools: \"" + log::printable(hex, 40) +
                 "\" is not a colour written as RRGGBB in hex; the colour is left as it was");
    return false;
  }
  // Two digits make one channel: "FF8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0, so the
  // colour is (1, about 0.502, 0).
  c = {static_cast<float>(v[0] * 16 + v[1]) / 255.f, static_cast<float>(v[2] * 16 + v[3]) / 255.f,
       static_cast<float>(v[4] * 16 + v[5]) / 255.f, 1.f};
  return true;
}

void Tools::SetActiveWithChildren(Object& obj, bool state) {
  obj.setActive(state);
  // Each descendant's own flag is overwritten, so a mix of active and inactive children is not
  // restored by switching back.
  for (Object* child : obj.children()) SetActiveWithChildren(*child, state);
}

void Tools::SetPositionX(Object& t, float newX) {
  Vec3 p = t.worldPosition();
  p.x = newX;
  t.setWorldPosition(p);
}

void Tools::SetPositionY(Object& t, float newY) {
  Vec3 p = t.worldPosition();
  p.y = newY;
  t.setWorldPosition(p);
}

void Tools::SetPositionZ(Object& t, float newZ) {
  Vec3 p = t.worldPosition();
  p.z = newZ;
  t.setWorldPosition(p);
}

float Tools::GetPositionX(const Object& t) { return t.worldPosition().x; }
float Tools::GetPositionY(const Object& t) { return t.worldPosition().y; }
float Tools::GetPositionZ(const Object& t) { return t.worldPosition().z; }

void Tools::ResetColorParametrs(ui::Button& b) {
  b.setDefaultColor(Color::white());
  b.setHoverColor(Color::white());
  b.setPressedColor(Color::white());
  b.setDisabledColor(Color::white());
}

const std::function<void()>& Tools::analyticsHandler() {
  static const std::function<void()> handler = [] {};
  return handler;
}

void Tools::AMAnaliticsListenOnClickEvent(ui::Button& b, const std::string& /*name*/) {
  // Keyed, so a button clicked many times still carries the handler once.
  b.onClickCallbacks.add(kAnalyticsKey, analyticsHandler());
}

}  // namespace qv
