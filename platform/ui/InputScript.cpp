#include "platform/ui/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/log/Log.h"
#include "platform/ui/Collider.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"

namespace qv::ui {

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// A name as written: quotes are removed when they enclose it.
std::string unquote(std::string s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// Drops a comment: '#' at the start or after a blank, outside quotes.
std::string stripComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  }
  return line;
}

}  // namespace

bool InputScript::parse(const std::string& text) {
  actions_.clear();
  queued_.clear();
  next_ = 0;
  failed_ = false;
  error_.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto bad = [&](const std::string& why) {
    error_ = "input script line " + std::to_string(lineNo) + ": " + why;
    log::error(error_);
    actions_.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = trim(stripComment(raw));
    if (line.empty()) continue;
    size_t sp1 = line.find_first_of(" \t");
    if (sp1 == std::string::npos) return bad("expected '<seconds> <action> ...', got \"" + line + "\"");
    Action a;
    a.line = lineNo;
    std::string when = line.substr(0, sp1);
    if (!toNumber(when, a.at) || a.at < 0) {
      std::string msg = "\"";
      msg += when;
      msg += "\" is not a time in seconds";
      return bad(msg);
    }
    std::string rest = trim(line.substr(sp1));
    size_t sp2 = rest.find_first_of(" \t");
    std::string action = rest.substr(0, sp2);
    std::string args = sp2 == std::string::npos ? "" : trim(rest.substr(sp2));
    std::vector<std::string> words = split(args);
    if (action == "tap" || action == "press" || action == "release") {
      a.kind = action == "tap"     ? Action::Kind::Tap
               : action == "press" ? Action::Kind::Press
                                   : Action::Kind::Release;
      a.object = unquote(args);
      if (a.object.empty()) return bad(action + " needs an object name");
    } else if (action == "drag") {
      double dx = 0, dy = 0;
      if (words.size() < 3 || !toNumber(words[words.size() - 2], dx) || !toNumber(words.back(), dy)) {
        return bad("expected 'drag <object> <dx> <dy>'");
      }
      // The name is everything before the two numbers.
      std::string name = args;
      for (int k = 0; k < 2; ++k) name = trim(name.substr(0, name.find_last_of(" \t")));
      a.kind = Action::Kind::Drag;
      a.object = unquote(name);
      a.xy = {static_cast<float>(dx), static_cast<float>(dy)};
      if (a.object.empty()) return bad("drag needs an object name");
    } else if (action == "key") {
      if (words.size() != 2 || (words[1] != "down" && words[1] != "up"))
        return bad("expected 'key <key-name> down|up'");
      std::optional<Key> k = keyFromName(words[0]);
      if (!k) return bad("unknown key \"" + words[0] + "\"");
      a.kind = Action::Kind::Key;
      a.key = *k;
      a.down = words[1] == "down";
    } else if (action == "pointer") {
      double x = 0, y = 0;
      if (words.size() != 3 || !toNumber(words[0], x) || !toNumber(words[1], y)) {
        return bad("expected 'pointer <x> <y> down|move|up'");
      }
      a.kind = Action::Kind::Pointer;
      a.xy = {static_cast<float>(x), static_cast<float>(y)};
      if (words[2] == "down") {
        a.pointer = PointerEvent::Kind::Down;
      } else if (words[2] == "move") {
        a.pointer = PointerEvent::Kind::Move;
      } else if (words[2] == "up") {
        a.pointer = PointerEvent::Kind::Up;
      } else {
        return bad("pointer event must be down, move or up, got \"" + words[2] + "\"");
      }
    } else {
      return bad("unknown action \"" + action + "\" (tap, press, release, drag, key, pointer)");
    }
    actions_.push_back(std::move(a));
  }
  // Lines need not be in time order; equal times keep their order in the text.
  std::stable_sort(actions_.begin(), actions_.end(),
                   [](const Action& x, const Action& y) { return x.at < y.at; });
  return true;
}

bool InputScript::loadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error_ = "cannot open input script " + path.string();
    log::error(error_);
    actions_.clear();
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str());
}

void InputScript::fail(const std::string& message) {
  error_ = message;
  failed_ = true;
  log::error(message);
}

bool InputScript::objectPoint(Runtime& rt, const Action& a, Vec2& screen) {
  Object* o = rt.find(a.object);
  if (!o) {
    fail("input script line " + std::to_string(a.line) + ": no active object named \"" + a.object + "\"");
    return false;
  }
  // The touch area's centre, else the widget's, else the object's position.
  Vec2 world = o->worldPosition().xy();
  if (const Collider* c = o->getComponent<Collider>()) {
    world = c->worldCenter();
  } else if (const Widget* w = o->getComponent<Widget>()) {
    world = w->worldRect().center();
  }
  UiRoot* root = UiRoot::find(rt);
  screen = root ? root->worldToScreen({world.x, world.y, 0}) : world;
  return true;
}

void InputScript::update(Runtime& rt) {
  int64_t frame = rt.time().frameCount;
  Input& input = rt.input();
  // Events queued by earlier actions (tap releases, drag steps) that belong to this frame.
  for (auto it = queued_.begin(); it != queued_.end();) {
    if (it->frame <= frame) {
      input.pushPointer(it->event);
      it = queued_.erase(it);
    } else {
      ++it;
    }
  }
  // A microsecond of slack: frame times are sums of steps and "0.5" should mean the frame at 0.5 s.
  double now = rt.time().unscaledTime + 1e-6;
  UiRoot* root = UiRoot::find(rt);
  while (!failed_ && next_ < actions_.size() && actions_[next_].at <= now) {
    const Action& a = actions_[next_++];
    Vec2 p;
    switch (a.kind) {
      case Action::Kind::Tap:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({PointerEvent::Kind::Down, p});
        queued_.push_back({frame + 1, {PointerEvent::Kind::Up, p}});
        break;
      case Action::Kind::Press:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({PointerEvent::Kind::Down, p});
        break;
      case Action::Kind::Release:
        if (!objectPoint(rt, a, p)) return;
        input.pushPointer({PointerEvent::Kind::Up, p});
        break;
      case Action::Kind::Drag: {
        if (!objectPoint(rt, a, p)) return;
        Vec2 start = root ? root->screenToVirtual(p) : p;
        Vec2 endVirtual = start + a.xy;
        Vec2 end = root ? root->virtualToScreen(endVirtual) : endVirtual;
        input.pushPointer({PointerEvent::Kind::Down, p});
        queued_.push_back({frame + 1, {PointerEvent::Kind::Move, end}});
        queued_.push_back({frame + 2, {PointerEvent::Kind::Up, end}});
        break;
      }
      case Action::Kind::Key:
        input.pushKey(a.key, a.down);
        break;
      case Action::Kind::Pointer:
        input.pushPointer({a.pointer, root ? root->virtualToScreen(a.xy) : a.xy});
        break;
    }
  }
}

void InputScript::install(Runtime& rt) {
  rt.addStage(Runtime::Stage::FrameStart, [this, &rt] { update(rt); });
}

}  // namespace qv::ui
